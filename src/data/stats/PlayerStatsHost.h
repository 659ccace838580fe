#pragma once
// The keep-alive component the stat store runs its periodic save on. It also saves when the app
// is paused and when it quits.
#include "platform/scene/Component.h"

namespace stompix {

class PlayerStatsHost : public platform::Component {
public:
    /// Saves the dirty stats when paused; nothing on resume.
    void OnApplicationPause(bool paused) override;
    /// Saves the dirty stats.
    void OnApplicationQuit() override;
};

} // namespace stompix
