#pragma once
// The colour of renderers, UI graphics and tweens: linear RGBA, each channel normally in [0, 1].
#include <glm/glm.hpp>

namespace platform {

/// Red, green, blue and alpha as x, y, z and w (the build names glm's members xyzw only).
using Color = glm::vec4;

/// `color` with its alpha replaced by `alpha`.
inline Color WithAlpha(Color color, float alpha) {
    color.w = alpha;
    return color;
}

} // namespace platform
