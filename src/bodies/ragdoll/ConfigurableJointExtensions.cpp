/*
 * Converts a wanted body rotation into the target rotation a configurable joint expects, and sets
 * joints up to behave like character joints. The local and world setters check the joint's space
 * setting and then share one computation, which differs between them only in the order of its
 * factors.
 */
#include "bodies/ragdoll/ConfigurableJointExtensions.h"

#include "platform/log/Log.h"
#include "platform/physics/ConfigurableJoint.h"

#include <limits>

namespace stompix::ragdoll {

using platform::ConfigurableJoint;
using platform::ConfigurableJointMotion;
using platform::Quat;
using platform::Vec3;

void ConfigurableJointExtensions::SetTargetRotationLocal(ConfigurableJoint& joint,
                                                         const Quat& targetLocalRotation,
                                                         const Quat& startLocalRotation) {
    if (joint.ConfiguredInWorldSpace()) {
        platform::Log::Error(
            "SetTargetRotationLocal should not be used with joints that are configured in world "
            "space. For world space joints, use SetTargetRotation.");
    }
    SetTargetRotationInternal(joint, targetLocalRotation, startLocalRotation, Space::Self);
}

void ConfigurableJointExtensions::SetTargetRotation(ConfigurableJoint& joint, const Quat& targetWorldRotation,
                                                    const Quat& startWorldRotation) {
    if (!joint.ConfiguredInWorldSpace()) {
        platform::Log::Error(
            "SetTargetRotation must be used with joints that are configured in world space. For "
            "local space joints, use SetTargetRotationLocal.");
    }
    SetTargetRotationInternal(joint, targetWorldRotation, startWorldRotation, Space::World);
}

void ConfigurableJointExtensions::SetTargetRotationInternal(ConfigurableJoint& joint,
                                                            const Quat& targetRotation,
                                                            const Quat& startRotation, Space space) {
    // Builds the joint's frame from its two axes. The second cross product makes up perpendicular
    // to the axis even when the secondary axis is not. Parallel axes would give a zero cross
    // product, so the two must point in different directions.
    const Vec3 right = joint.Axis();
    const Vec3 forward = platform::math::Normalized(glm::cross(right, joint.SecondaryAxis()));
    const Vec3 up = platform::math::Normalized(glm::cross(forward, right));
    const Quat worldToJoint = platform::math::LookRotation(forward, up);
    Quat r = glm::inverse(worldToJoint);
    // Quaternion products depend on their order, so each space needs its own. In both, a target
    // equal to the start cancels out and the final result is the identity. The target enters
    // inverted: 30 degrees away from the start becomes a 30 degree turn the opposite way.
    if (space == Space::World) {
        r = r * startRotation * glm::inverse(targetRotation);
    } else {
        r = r * glm::inverse(targetRotation) * startRotation;
    }
    // Together with the inverse at the front, this expresses the turn in the joint's own axes.
    r = r * worldToJoint;
    joint.SetTargetRotation(r);
}

void ConfigurableJointExtensions::SetupAsCharacterJoint(ConfigurableJoint& joint) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    joint.SetXMotion(ConfigurableJointMotion::Locked);
    joint.SetYMotion(ConfigurableJointMotion::Locked);
    joint.SetZMotion(ConfigurableJointMotion::Locked);
    joint.SetAngularXMotion(ConfigurableJointMotion::Limited);
    joint.SetAngularYMotion(ConfigurableJointMotion::Limited);
    joint.SetAngularZMotion(ConfigurableJointMotion::Limited);
    joint.SetBreakForce(kInfinity);
    joint.SetBreakTorque(kInfinity);
    joint.SetRotationDriveMode(platform::RotationDriveMode::Slerp);
    // The drive is read, changed and written back so that its spring and damper survive.
    platform::JointDrive slerp = joint.SlerpDrive();
    slerp.maximumForce = kInfinity;
    joint.SetSlerpDrive(slerp);
}

} // namespace stompix::ragdoll
