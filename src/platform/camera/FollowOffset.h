#pragma once
// The follow part of a virtual camera: keeps the camera at an offset from its follow target.
// Put it on the object of the VirtualCamera; the virtual camera reads it every frame.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace platform {

class Transform;

/// The frame the offset is expressed in.
enum class FollowBinding {
    /// World axes: the camera keeps its offset whatever the target's rotation.
    World,
    /// The target's heading only (rotation about world up): turning the target swings the camera
    /// round it, tilting the target does not.
    TargetHeading,
    /// The target's full rotation.
    TargetLocal,
};

class FollowOffset : public Component {
public:
    /// The offset from the target to the camera, in the binding's frame ((0, 0, -10) by default).
    const Vec3& Offset() const { return _offset; }
    void SetOffset(const Vec3& offset) { _offset = offset; }
    /// TargetHeading by default.
    FollowBinding Binding() const { return _binding; }
    void SetBinding(FollowBinding binding) { _binding = binding; }

    /// Where the camera goes for a target at this placement.
    Vec3 CameraPosition(const Vec3& targetPosition, const Quat& targetRotation) const;
    Vec3 CameraPosition(const Transform& target) const;

private:
    Vec3 _offset{0, 0, -10};
    FollowBinding _binding = FollowBinding::TargetHeading;
};

} // namespace platform
