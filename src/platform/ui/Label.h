#pragma once
// A text label with rich-text markup (see RichText). Its laid-out fragments (Layout()) are what
// the renderer draws; FindIntersectingLink turns a pointer position into the id of the link
// under it, the way a consent text opens the page a player taps.
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

#include <string>
#include <vector>

namespace platform {

class Label : public Graphic {
public:
    GraphicKind Kind() const override { return GraphicKind::Label; }

    /// The text as written, markup included.
    const std::string& Text() const { return _text; }
    void SetText(std::string text);
    /// The text without markup.
    std::string PlainText() const;

    /// In layout units (36 by default).
    float FontSize() const { return _settings.fontSize; }
    void SetFontSize(float size);
    /// Bold for the whole label (markup can only add bold).
    bool Bold() const { return _settings.bold; }
    void SetBold(bool bold);
    TextAnchor Alignment() const { return _settings.anchor; }
    void SetAlignment(TextAnchor anchor);
    bool WordWrap() const { return _settings.wordWrap; }
    void SetWordWrap(bool wrap);
    /// Multiplies the line height (1 by default).
    float LineSpacing() const { return _settings.lineSpacing; }
    void SetLineSpacing(float spacing);
    /// Whether markup is read (true by default); off shows the tags as text.
    bool RichTextEnabled() const { return _richText; }
    void SetRichTextEnabled(bool enabled);
    /// Shrinks the font (down to the minimum) until the text fits the rect; off by default.
    bool AutoSize() const { return _autoSize; }
    void SetAutoSize(bool enabled, float minSize = 10, float maxSize = 72);

    /// The styled runs of the text.
    const std::vector<TextRun>& Runs() const;
    /// The text laid out in the element's current rect (recomputed when the text, a setting,
    /// the rect's size or the text measure changed).
    const TextLayoutResult& Layout() const;
    /// The size the text needs at the current font size, unwrapped width and wrapped height.
    Vec2 PreferredSize() const;

    /// The id of the link under the screen point, or "" when the point is on no link.
    std::string FindIntersectingLink(Vec2 screenPoint) const;
    /// Every link id in the text, in order of appearance, without repeats.
    std::vector<std::string> LinkIds() const;

private:
    void Invalidate() { _dirty = true; }

    std::string _text;
    TextLayoutSettings _settings;
    bool _richText = true;
    bool _autoSize = false;
    float _minSize = 10;
    float _maxSize = 72;

    mutable bool _runsDirty = true;
    mutable std::vector<TextRun> _runs;
    mutable bool _dirty = true;
    mutable TextLayoutResult _layout;
    mutable Rect _layoutRect;
    mutable Color _layoutColor;
    mutable unsigned _layoutGeneration = 0;
};

} // namespace platform
