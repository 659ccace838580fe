#pragma once
// A rotation applied to one humanoid bone during every IK pass while active.
#include "platform/anim/HumanBodyBones.h"
#include "platform/scene/Math.h"

namespace stompix {

struct HumanBoneOffset {
    platform::HumanBodyBones bone = platform::HumanBodyBones::Hips;
    platform::Vec3 rotationOffset{0}; // Euler angles, degrees
    bool active = false;
};

} // namespace stompix
