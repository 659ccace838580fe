/*
 * Works out where a following camera stands by adding the offset to the target's position, turned
 * first by as much of the target's rotation as the binding asks for.
 */
#include "platform/camera/FollowOffset.h"

#include "platform/scene/Transform.h"

#include <cmath>

namespace platform {

Vec3 FollowOffset::CameraPosition(const Vec3& targetPosition, const Quat& targetRotation) const {
    switch (_binding) {
    case FollowBinding::World:
        return targetPosition + _offset;
    case FollowBinding::TargetLocal:
        return targetPosition + targetRotation * _offset;
    case FollowBinding::TargetHeading: {
        const Vec3 forward = targetRotation * math::Forward();
        if (forward.x * forward.x + forward.z * forward.z < math::Epsilon) {
            // Looking straight up or down: the heading comes from where the target's up points.
            const Vec3 up = targetRotation * math::Up();
            // Multiplying by -forward.y flips the sign as needed: looking down, up points along
            // the heading; looking up, it points against it.
            const float heading = std::atan2(-up.x * forward.y, -up.z * forward.y);
            return targetPosition + glm::angleAxis(heading, math::Up()) * _offset;
        }
        // A target facing +x has a heading of 90 degrees, which turns the offset (0, 0, -10) into
        // (-10, 0, 0).
        const float heading = std::atan2(forward.x, forward.z);
        return targetPosition + glm::angleAxis(heading, math::Up()) * _offset;
    }
    }
    return targetPosition + _offset;
}

Vec3 FollowOffset::CameraPosition(const Transform& target) const {
    return CameraPosition(target.Position(), target.Rotation());
}

} // namespace platform
