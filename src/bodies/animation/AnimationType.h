#pragma once
// Kinds of code-driven body animation; a flag set stored as a 32-bit integer.
#include <cstdint>

namespace stompix {

enum class AnimationType : int32_t {
    LeftKick = 1,
    RightKick = 2,
    LeftPunch = 4,
    RightPunch = 8,
    LeftStep = 16,
    RightStep = 32,
    Attack = 15, // the four attacks
    Step = 48,   // both steps
};

constexpr AnimationType operator&(AnimationType a, AnimationType b) {
    return AnimationType(int32_t(a) & int32_t(b));
}
constexpr AnimationType operator|(AnimationType a, AnimationType b) {
    return AnimationType(int32_t(a) | int32_t(b));
}

} // namespace stompix
