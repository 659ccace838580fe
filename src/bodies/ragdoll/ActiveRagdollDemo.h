#pragma once
// A small demo character carrying an ActiveRagdoll: the stock humanoid's two skeletons with
// bone markers, slerp drives on every joint, a root joint holding the physical torso in place
// (linear axes locked, turned by its drive's strength only), and an Animator on the animated
// copy playing the stock humanoid controller (idle guard, victory, lost-leg stances).
#include "platform/physics/HumanoidRagdoll.h"
#include "platform/scene/Math.h"

#include <string>

namespace platform {
class Animator;
class ConfigurableJoint;
} // namespace platform

namespace stompix::ragdoll {

class ActiveRagdoll;

struct ActiveRagdollDemo {
    platform::HumanoidRagdoll figure;
    ActiveRagdoll* ragdoll = nullptr;
    platform::Animator* animator = nullptr;
    platform::ConfigurableJoint* rootJoint = nullptr;

    /// Builds the character at `position` (feet level). `spring` and `damper` are the authored
    /// slerp drive of every joint.
    static ActiveRagdollDemo Build(const std::string& name, const platform::Vec3& position,
                                   float spring = 3000, float damper = 60);
};

} // namespace stompix::ragdoll
