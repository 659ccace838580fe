#pragma once
// How one UI element of a screen is laid out and styled, as read from content/screens/layout.json.
//
// Keys (all optional): "anchor" [x, y] (both anchors; the pivot defaults to it), or "anchorMin"
// and "anchorMax"; "stretch": true (anchors 0..1, size delta 0 unless "size" is given); "pivot";
// "pos" (anchored position); "size" (size delta); "scale"; "color" ("#RRGGBB" or "#RRGGBBAA");
// "sprite" (a name from sprites.json or flags.json); "text"; "textColor" (a button caption's);
// "fontSize"; "align" (a TextAnchor name such as "MiddleCenter"); "bold"; "autoSize" (a text
// that does not fit its rect shrinks, down to "minFontSize", 24 by default); "raycast" (whether
// it takes pointer hits).
#include "platform/scene/Math.h"
#include "platform/ui/HexColor.h"
#include "platform/ui/TextLayout.h"

#include <optional>
#include <string>

namespace stompix {

struct ElementStyle {
    platform::Vec2 anchorMin{0.5f};
    platform::Vec2 anchorMax{0.5f};
    platform::Vec2 pivot{0.5f};
    platform::Vec2 pos{0};
    platform::Vec2 size{100};
    float scale = 1;
    std::optional<platform::Color> color;
    std::string sprite;
    std::optional<std::string> text;
    /// A button caption's colour (white by default).
    std::optional<platform::Color> textColor;
    float fontSize = 48;
    platform::TextAnchor align = platform::TextAnchor::MiddleCenter;
    bool bold = false;
    bool autoSize = false;
    float minFontSize = 24;
    std::optional<bool> raycast;
};

} // namespace stompix
