/*
 * Mixes two camera placements and lenses into one.
 */
#include "platform/camera/CameraState.h"

namespace platform {

CameraState CameraState::Lerp(const CameraState& from, const CameraState& to, float t) {
    // Clamped once here, which keeps the unclamped lens steps below in range: 60 to 40 degrees at
    // 0.25 gives 55.
    t = math::Clamp01(t);
    CameraState out;
    out.position = from.position + (to.position - from.position) * t;
    out.rotation = math::Slerp(from.rotation, to.rotation, t);
    out.fieldOfView = math::LerpUnclamped(from.fieldOfView, to.fieldOfView, t);
    out.nearClip = math::LerpUnclamped(from.nearClip, to.nearClip, t);
    out.farClip = math::LerpUnclamped(from.farClip, to.farClip, t);
    return out;
}

} // namespace platform
