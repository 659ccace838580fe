#pragma once
// Groups of IK goals whose weights fade together; a flag set stored as a 32-bit integer.
#include <cstdint>

namespace stompix {

enum class IkTarget : int32_t {
    None = 0,
    LeftHand = 1,
    RightHand = 2,
    LeftFoot = 4,
    RightFoot = 8,
    Head = 16,
    Hands = 3,
    Feet = 12,
    AllButHead = 15,
    All = 31,
};

constexpr IkTarget operator|(IkTarget a, IkTarget b) {
    return IkTarget(int32_t(a) | int32_t(b));
}

constexpr bool HasFlag(IkTarget set, IkTarget flag) {
    return (int32_t(set) & int32_t(flag)) == int32_t(flag);
}

} // namespace stompix
