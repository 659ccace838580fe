#pragma once
// A sprite as the UI refers to it: a name the renderer can look up, plus a small procedural
// description so that flags, coins, cups and emoji can be drawn without image files.
//
// The renderer draws a sprite inside the element's rect: the shape filled with the stripes (or
// with `fill` when there are none), then the outline, then the glyph centred on top. Every
// colour is multiplied by the image's colour (so an image's alpha fades the whole sprite).
#include "platform/scene/Math.h"
#include "platform/ui/HexColor.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class SpriteShape { Rect, RoundedRect, Circle };
/// Horizontal: bands stacked top to bottom. Vertical: bands side by side, left to right.
enum class StripeDirection { Horizontal, Vertical };

struct Sprite {
    /// The id content and code use for this sprite ("coin", "flag_tr", "emoji_victory").
    std::string name;
    SpriteShape shape = SpriteShape::Rect;
    /// Corner radius of RoundedRect as a fraction of the shorter side (0 to 0.5).
    float cornerRadius = 0.15f;
    /// The fill when there are no stripes.
    Color fill{1, 1, 1, 1};
    /// Equal bands of colour across the shape, in order; empty for a plain fill.
    std::vector<Color> stripes;
    StripeDirection stripeDirection = StripeDirection::Horizontal;
    /// Outline drawn inside the shape's edge, in layout units (0 for none).
    float outlineWidth = 0;
    Color outline{0, 0, 0, 1};
    /// UTF-8 text drawn centred over the shape, sized to its height ("" for none).
    std::string glyph;
    Color glyphColor{0, 0, 0, 1};
    /// The sprite's natural size in layout units (used by SetNativeSize and preserveAspect).
    Vec2 size{100, 100};
};

using SpritePtr = std::shared_ptr<const Sprite>;

} // namespace platform
