#pragma once
// The kinds of on-screen hint; stored as a 32-bit integer. No hint exists for Swipe.
#include <cstdint>

namespace stompix {

enum class TutorialType : int32_t { Tap = 0, Drag = 1, Hold = 2, Swipe = 3 };

} // namespace stompix
