#pragma once
// Which destructible part of a fighter's body a BodyPartBehaviour is; stored as a 32-bit integer
// in content.
#include <cstdint>

namespace stompix {

enum class BodyPart : int32_t { Body = 0, LeftLeg = 1, RightLeg = 2, LeftArm = 3, RightArm = 4, Head = 5 };

/// True for LeftLeg and RightLeg.
constexpr bool IsLeg(BodyPart part) {
    return part == BodyPart::LeftLeg || part == BodyPart::RightLeg;
}

} // namespace stompix
