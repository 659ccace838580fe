#pragma once
// A button for a rewarded video; no behaviour (the game shows no ads).
#include "platform/scene/Component.h"

namespace stompix {

class RewardedButtonBehaviour : public platform::Component {};

} // namespace stompix
