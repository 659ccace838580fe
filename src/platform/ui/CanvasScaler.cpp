/*
 * Computes pixels per layout unit, falling back to 1 when a size or the constant factor is not
 * positive.
 */
#include "platform/ui/CanvasScaler.h"

#include <cmath>

namespace platform {

float CanvasScaler::ScaleFactorFor(float width, float height) const {
    if (_mode == ScaleMode::ConstantPixelSize) {
        return _constantFactor > 0 ? _constantFactor : 1.0f;
    }
    if (width <= 0 || height <= 0 || _referenceResolution.x <= 0 || _referenceResolution.y <= 0) {
        return 1.0f;
    }
    const float match = math::Clamp01(_match);
    const float logWidth = std::log2(width / _referenceResolution.x);
    const float logHeight = std::log2(height / _referenceResolution.y);
    // At match 0.5, ratios of 2 and 0.5 have logs 1 and -1 and cancel to a factor of 1, where a
    // plain average would give 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

} // namespace platform
