/*
 * Shapes elapsed time into a blend weight.
 */
#include "platform/camera/CameraBlend.h"

#include <algorithm>

namespace platform {

float CameraBlend::Weight(float elapsed) const {
    // Must come before the division, since a zero duration counts as a cut.
    if (IsCut()) {
        return 1;
    }
    const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
    switch (style) {
    case CameraBlendStyle::Linear:
        return t;
    case CameraBlendStyle::EaseIn:
        return t * t;
    case CameraBlendStyle::EaseOut:
        return 1 - (1 - t) * (1 - t);
    case CameraBlendStyle::EaseInOut:
        // Smoothstep: a quarter of the way in gives 0.0625 * 2.5, about 0.16.
        return t * t * (3 - 2 * t);
    case CameraBlendStyle::Cut:
        break;
    }
    return 1;
}

} // namespace platform
