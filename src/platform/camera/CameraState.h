#pragma once
// Where a camera is and how it sees: the value a virtual camera asks for and the brain blends.
#include "platform/scene/Math.h"

namespace platform {

struct CameraState {
    Vec3 position{0};
    Quat rotation = math::Identity();
    /// Vertical field of view in degrees.
    float fieldOfView = 60;
    /// Near and far clip distances along the view direction, in world units.
    float nearClip = 0.3f;
    float farClip = 1000;

    /// The state a fraction `t` (clamped to 0..1) of the way from `from` to `to`: positions and
    /// lens values interpolated linearly, rotation along the shortest arc.
    static CameraState Lerp(const CameraState& from, const CameraState& to, float t);
};

} // namespace platform
