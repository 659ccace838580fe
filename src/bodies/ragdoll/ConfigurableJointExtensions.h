#pragma once
// Target-rotation arithmetic for configurable joints: turns a wanted rotation of the jointed
// body (local to its parent, or in world space) into the joint's target rotation, relative to
// the rotation the body had when the joint was set up.
#include "platform/scene/Math.h"

namespace platform {
class ConfigurableJoint;
}

namespace stompix::ragdoll {

class ConfigurableJointExtensions {
public:
    enum class Space { World, Self };

    /// Drives the body towards local rotation `targetLocalRotation`, `startLocalRotation` being
    /// its local rotation when the joint was made. Logs an error for a joint configured in world
    /// space, and sets the target in local space anyway.
    static void SetTargetRotationLocal(platform::ConfigurableJoint& joint,
                                       const platform::Quat& targetLocalRotation,
                                       const platform::Quat& startLocalRotation);
    /// The same with world rotations. Logs an error for a joint not configured in world space,
    /// and sets the target in world space anyway.
    static void SetTargetRotation(platform::ConfigurableJoint& joint,
                                  const platform::Quat& targetWorldRotation,
                                  const platform::Quat& startWorldRotation);
    /// With J the rotation that looks along normalize(axis x secondary) with up
    /// normalize(forward x axis): target = J^-1 . start . target^-1 . J in world space, and
    /// J^-1 . target^-1 . start . J in local space.
    static void SetTargetRotationInternal(platform::ConfigurableJoint& joint,
                                          const platform::Quat& targetRotation,
                                          const platform::Quat& startRotation, Space space);
    /// Linear axes locked, angular axes limited, unbreakable, slerp drive mode with the slerp
    /// drive's maximum force infinite (spring and damper kept).
    static void SetupAsCharacterJoint(platform::ConfigurableJoint& joint);
};

} // namespace stompix::ragdoll
