/*
 * Holds a label's text and settings and derives the rest on demand in two cached stages. Runs
 * parses the text into styled runs, and Layout places those runs in the current rect. Setters only
 * mark stages stale: text and markup changes mark both, other settings just the layout. Both
 * stages return references to the cached members, whose contents are replaced at the next rebuild,
 * so callers should not hold them across changes.
 */
#include "platform/ui/Label.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Label::SetText(std::string text) {
    // Setting the same text again keeps both caches, so repeated updates cost no new layout.
    if (text != _text) {
        _text = std::move(text);
        _runsDirty = true;
        Invalidate();
    }
}

std::string Label::PlainText() const {
    std::string out;
    for (const TextRun& run : Runs()) {
        out += run.text;
    }
    return out;
}

void Label::SetFontSize(float size) {
    _settings.fontSize = std::max(size, 0.0f);
    Invalidate();
}
void Label::SetBold(bool bold) {
    _settings.bold = bold;
    Invalidate();
}
void Label::SetAlignment(TextAnchor anchor) {
    _settings.anchor = anchor;
    Invalidate();
}
void Label::SetWordWrap(bool wrap) {
    _settings.wordWrap = wrap;
    Invalidate();
}
void Label::SetLineSpacing(float spacing) {
    _settings.lineSpacing = spacing;
    Invalidate();
}
void Label::SetRichTextEnabled(bool enabled) {
    _richText = enabled;
    _runsDirty = true;
    Invalidate();
}
void Label::SetAutoSize(bool enabled, float minSize, float maxSize) {
    _autoSize = enabled;
    // Swapped bounds are put in order, and the minimum is at least 1, so auto-sizing does not try
    // a zero size.
    _minSize = std::max(1.0f, std::min(minSize, maxSize));
    _maxSize = std::max(minSize, maxSize);
    Invalidate();
}

const std::vector<TextRun>& Label::Runs() const {
    if (_runsDirty) {
        _runs = RichText::Parse(_text, _richText);
        _runsDirty = false;
    }
    return _runs;
}

const TextLayoutResult& Label::Layout() const {
    const RectTransform* rt = GetRectTransform();
    const Rect rect = rt ? rt->GetRect() : Rect{};
    const Color color = GetColor();
    // The rect, the colour and the text measure can change without a call to Invalidate, for
    // instance through SetColor in the base class, so they are compared with the values of the
    // last build.
    if (!_dirty && rect == _layoutRect && color == _layoutColor &&
        _layoutGeneration == TextMetrics::Generation()) {
        return _layout;
    }
    TextLayoutSettings settings = _settings;
    settings.color = color;
    if (_autoSize) {
        // Largest whole size that fits, by halving the range of candidates.
        int lo = static_cast<int>(std::floor(_minSize));
        int hi = static_cast<int>(std::floor(_maxSize));
        while (lo < hi) {
            // Rounds up so the range shrinks on each pass. With 10 and 11 left it tries 11;
            // rounding down would try 10, and a fit would leave the range unchanged forever.
            const int mid = (lo + hi + 1) / 2;
            settings.fontSize = static_cast<float>(mid);
            const TextLayoutResult trial = TextLayout::Build(Runs(), rect, settings);
            // The small tolerance keeps float rounding from rejecting a size that just fits.
            if (trial.size.x <= rect.width + 0.01f && trial.size.y <= rect.height + 0.01f) {
                lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        // The minimum is used even if nothing fits, so the text can still overflow there.
        settings.fontSize = static_cast<float>(lo);
    }
    _layout = TextLayout::Build(Runs(), rect, settings);
    _layoutRect = rect;
    _layoutColor = color;
    _layoutGeneration = TextMetrics::Generation();
    _dirty = false;
    return _layout;
}

Vec2 Label::PreferredSize() const {
    const RectTransform* rt = GetRectTransform();
    Rect rect = rt ? rt->GetRect() : Rect{};
    TextLayoutSettings settings = _settings;
    // Two builds are needed because wrapping limits the width but adds height. Both use the set
    // font size, not the one auto-sizing would choose, and leave the cached layout alone.
    settings.wordWrap = false;
    const Vec2 unwrapped = TextLayout::Build(Runs(), rect, settings).size;
    settings.wordWrap = _settings.wordWrap;
    const Vec2 wrapped = TextLayout::Build(Runs(), rect, settings).size;
    return {unwrapped.x, wrapped.y};
}

std::string Label::FindIntersectingLink(Vec2 screenPoint) const {
    const RectTransform* rt = GetRectTransform();
    if (!rt || !IsActiveAndEnabled()) {
        return {};
    }
    // Fragment rects are in the element's local space, so the point is converted once before the
    // search.
    const Vec2 local = rt->ScreenToLocal(screenPoint);
    for (const TextFragment& f : Layout().fragments) {
        if (!f.link.empty() && f.rect.Contains(local)) {
            return f.link;
        }
    }
    return {};
}

std::vector<std::string> Label::LinkIds() const {
    std::vector<std::string> ids;
    for (const TextRun& run : Runs()) {
        // One link can span several runs, for example when part of it is bold, so repeated ids are
        // skipped.
        if (!run.style.link.empty() && std::find(ids.begin(), ids.end(), run.style.link) == ids.end()) {
            ids.push_back(run.style.link);
        }
    }
    return ids;
}

} // namespace platform
