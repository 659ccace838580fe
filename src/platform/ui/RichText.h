#pragma once
// The rich-text markup of labels: <b>, <i>, <u>, <color=#RRGGBB> (also #RGB, #RRGGBBAA, quoted,
// or a colour name), <size=N> or <size=N%>, <link="id"> (also <link=id>), <br> and
// <noparse>...</noparse>; each with its closing tag. Tags nest; a closing tag ends the innermost
// open tag of its kind. Anything that is not a well-formed known tag stays in the text as it is.
#include "platform/ui/HexColor.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hasColor = false;
    /// The run's colour when hasColor (otherwise the label's colour applies).
    Color color{1, 1, 1, 1};
    /// Absolute font size when above 0; otherwise `sizeScale` times the label's size.
    float size = 0;
    float sizeScale = 1;
    /// The id of the <link> the run is in, "" outside links.
    std::string link;
    bool operator==(const TextStyle&) const = default;
};

/// A piece of text with one style.
struct TextRun {
    std::string text;
    TextStyle style;
};

class RichText {
public:
    /// Splits `markup` into styled runs (adjacent runs with equal styles are merged). With
    /// `enabled` false the whole text is one plain run.
    static std::vector<TextRun> Parse(std::string_view markup, bool enabled = true);
    /// The text without its markup.
    static std::string Strip(std::string_view markup);
    /// Colour names accepted by <color=name>: black, blue, green, orange, purple, red, white,
    /// yellow, grey/gray, cyan, magenta.
    static bool NamedColor(std::string_view name, Color& out);
};

} // namespace platform
