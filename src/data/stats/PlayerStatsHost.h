#pragma once
// The stat store's keep-alive component: it saves the dirty stats when the app is paused and when
// it quits, whoever else also asks for those saves (a second pass finds nothing to write).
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
