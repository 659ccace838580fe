#pragma once
// Colours for the UI: linear RGBA in [0, 1] as x, y, z, w (the same type the tweens animate),
// and the "#RRGGBB" notation used by content files and rich text.
#include "platform/scene/Color.h"

#include <string>
#include <string_view>

namespace platform {

/// Parses "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (the '#' is optional; hex digits in either
/// case) into `out`; false, leaving `out` alone, for anything else.
bool ParseHexColor(std::string_view text, Color& out);
/// "#RRGGBB", or "#RRGGBBAA" when alpha is below 1 (channels clamped to [0, 1]).
std::string ToHexColor(const Color& color);

} // namespace platform
