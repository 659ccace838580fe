#pragma once
// The ad screens' controller: it runs at app load and does nothing (the game shows no ads).
#include "platform/scene/Component.h"

namespace stompix {

class AdUiController : public platform::Component {
public:
    /// Runs at app load; nothing.
    static void Initialize() {}
};

} // namespace stompix
