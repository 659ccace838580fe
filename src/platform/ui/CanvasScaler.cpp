/*
 * Computes the pixels per layout unit for a screen size, falling back to 1 when a size or the
 * constant factor is not positive.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace platform {

float CanvasScaler::ScaleFactorFor(float width, float height) const {
    if (_mode == ScaleMode::ConstantPixelSize) {
        return _constantFactor > 0 ? _constantFactor : 1.0f;
    }
    if (width <= 0 || height <= 0 || _referenceResolution.x <= 0 || _referenceResolution.y <= 0) {
        return 1.0f;
    }
    const float widthRatio = width / _referenceResolution.x;
    const float heightRatio = height / _referenceResolution.y;
    switch (_screenMatch) {
    case ScreenMatchMode::Expand:
        return std::min(widthRatio, heightRatio);
    case ScreenMatchMode::Shrink:
        return std::max(widthRatio, heightRatio);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    const float match = math::Clamp01(_match);
    // Blending logarithms gives doubling and halving equal weight: ratios 2 and 0.5 at match 0.5
    // become 1 and -1, blend to 0 and yield 1, where a plain average yields 1.25.
    const float logWidth = std::log2(widthRatio);
    const float logHeight = std::log2(heightRatio);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

} // namespace platform
