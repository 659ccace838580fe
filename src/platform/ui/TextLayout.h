#pragma once
// The result of laying a label's text out in its rect: styled fragments placed line by line.
// This is what the renderer draws, fragment by fragment, and what link hit tests read.
#include "platform/ui/Rect.h"
#include "platform/ui/RichText.h"

#include <string>
#include <vector>

namespace platform {

/// Where the text block sits in the rect: vertical (Upper, Middle, Lower) by horizontal (Left,
/// Center, Right).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// One piece of a line with one style.
struct TextFragment {
    std::string text;
    /// In the label's local space (the frame of RectTransform::GetRect): x of the left edge,
    /// y of the line's bottom, the text's width and the line's height.
    Rect rect;
    /// Baseline height above rect.y.
    float baseline = 0;
    float fontSize = 0;
    /// Resolved colour (the run's own, or the label's), before CanvasGroup alpha.
    Color color{1, 1, 1, 1};
    bool bold = false;
    bool italic = false;
    bool underline = false;
    /// The link id, "" outside links.
    std::string link;
};

struct TextLine {
    /// In the label's local space: bottom of the line, its height and its width.
    float y = 0;
    float height = 0;
    float width = 0;
    size_t firstFragment = 0;
    size_t fragmentCount = 0;
};

struct TextLayoutResult {
    std::vector<TextFragment> fragments;
    std::vector<TextLine> lines;
    /// Width of the widest line and height of all lines.
    Vec2 size{0};
    /// The font size used (differs from the label's with auto size).
    float fontSize = 0;
};

struct TextLayoutSettings {
    float fontSize = 36;
    Color color{1, 1, 1, 1};
    bool bold = false;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool wordWrap = true;
    float lineSpacing = 1;
};

class TextLayout {
public:
    /// Lays `runs` out in `rect` (local space). Lines break at '\n' and, with wordWrap, before a
    /// word that would pass the right edge; a word wider than the rect stays whole.
    static TextLayoutResult Build(const std::vector<TextRun>& runs, const Rect& rect,
                                  const TextLayoutSettings& settings);
};

} // namespace platform
