/*
 * Turns markup into runs of text that each carry one style. The parser walks the input once,
 * handing text to Append and each bracketed part to Tag, which either changes the current style or
 * refuses, in which case the characters stay visible as text. Opening a tag saves the style on a
 * stack, and closing it puts back only the fields that kind of tag owns. Strip goes through the
 * same parse, so plain text and styled text agree on what counts as a tag.
 */
#include "platform/ui/RichText.h"

#include "platform/compat/CharConv.h"

#include <cctype>

namespace platform {
namespace {

// Works byte by byte and keeps the length, so offsets found in the result also fit the input. The
// cast to unsigned char is needed because tolower is undefined for negative values other than EOF.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Removes one pair of matching quotes; a lone or mismatched quote stays. The result is a view into
// the same characters, not a copy.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

enum class TagKind { Bold, Italic, Underline, Color, Size, Link };

// An open tag and the whole style from just before it took effect.
struct OpenTag {
    TagKind kind;
    TextStyle before;
};

// Keeps only a view of the markup, which must outlive the parser. Run moves the runs out, so an
// instance serves one call.
class Parser {
public:
    explicit Parser(std::string_view markup) : _in(markup) {}

    std::vector<TextRun> Run() {
        size_t i = 0;
        while (i < _in.size()) {
            if (_noParse) {
                // Inside a noparse section only its closing tag is recognised, and 10 is that
                // tag's length. Without one, the rest of the input is literal text.
                const size_t end = FindCaseless("</noparse>", i);
                if (end == std::string_view::npos) {
                    Append(_in.substr(i));
                    break;
                }
                Append(_in.substr(i, end - i));
                _noParse = false;
                i = end + 10;
                continue;
            }
            if (_in[i] == '<') {
                const size_t close = _in.find('>', i + 1);
                // When Tag refuses, control falls through and the bracket is emitted as text.
                if (close != std::string_view::npos && Tag(_in.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            // Searching from i + 1 takes in a refused '<' at i and makes every pass advance. "a <
            // b" is appended as "a " and "< b", which Append joins into one run.
            const size_t next = _in.find('<', i + 1);
            const size_t end = next == std::string_view::npos ? _in.size() : next;
            Append(_in.substr(i, end - i));
            i = end;
        }
        return std::move(_runs);
    }

private:
    // The needle must be lower case, since only the searched text is lowered. The offset returned
    // counts from the start of the input.
    size_t FindCaseless(std::string_view needle, size_t from) const {
        const std::string hay = Lower(_in.substr(from));
        const size_t at = hay.find(needle);
        return at == std::string::npos ? std::string_view::npos : from + at;
    }

    void Append(std::string_view text) {
        if (text.empty()) {
            return;
        }
        // Text in an unchanged style extends the last run, so refused brackets and empty tag pairs
        // do not split it.
        if (!_runs.empty() && _runs.back().style == _style) {
            _runs.back().text.append(text);
        } else {
            _runs.push_back({std::string(text), _style});
        }
    }

    // Call before changing _style, since this saves the values that Close restores.
    void Open(TagKind kind) { _open.push_back({kind, _style}); }

    bool Close(TagKind kind) {
        // Searches from the newest, so nested tags of one kind unwind in order: size 20, then size
        // 30, closes back to 20.
        for (size_t i = _open.size(); i-- > 0;) {
            if (_open[i].kind == kind) {
                // Restore only what this tag changed, so overlapping tags close cleanly.
                const TextStyle& before = _open[i].before;
                switch (kind) {
                case TagKind::Bold:
                    _style.bold = before.bold;
                    break;
                case TagKind::Italic:
                    _style.italic = before.italic;
                    break;
                case TagKind::Underline:
                    _style.underline = before.underline;
                    break;
                case TagKind::Color:
                    _style.hasColor = before.hasColor;
                    _style.color = before.color;
                    break;
                case TagKind::Size:
                    _style.size = before.size;
                    _style.sizeScale = before.sizeScale;
                    break;
                case TagKind::Link:
                    _style.link = before.link;
                    break;
                }
                _open.erase(_open.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return true; // a stray closing tag is dropped, as rich text does
    }

    // Takes the text between the brackets. True means the tag is consumed; false makes Run show it
    // as text, and no path returning false has touched _style or _open.
    bool Tag(std::string_view body) {
        if (body.empty()) {
            return false;
        }
        const bool closing = body.front() == '/';
        if (closing) {
            body.remove_prefix(1);
        }
        const size_t eq = body.find('=');
        // Without '=' the position is npos, so substr takes the whole body as the name.
        const std::string name = Lower(body.substr(0, eq));
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view() : body.substr(eq + 1);
        if (closing) {
            if (eq != std::string_view::npos) {
                return false;
            }
            if (name == "b") {
                return Close(TagKind::Bold);
            }
            if (name == "i") {
                return Close(TagKind::Italic);
            }
            if (name == "u") {
                return Close(TagKind::Underline);
            }
            if (name == "color") {
                return Close(TagKind::Color);
            }
            if (name == "size") {
                return Close(TagKind::Size);
            }
            if (name == "link") {
                return Close(TagKind::Link);
            }
            return false;
        }
        if (eq == std::string_view::npos) {
            if (name == "b") {
                Open(TagKind::Bold);
                _style.bold = true;
                return true;
            }
            if (name == "i") {
                Open(TagKind::Italic);
                _style.italic = true;
                return true;
            }
            if (name == "u") {
                Open(TagKind::Underline);
                _style.underline = true;
                return true;
            }
            if (name == "br") {
                // A line break is ordinary text in the current style, so Strip keeps it as a
                // newline.
                Append("\n");
                return true;
            }
            if (name == "noparse") {
                _noParse = true;
                return true;
            }
            return false;
        }
        if (name == "color") {
            const std::string_view v = Unquote(value);
            Color c;
            // Only a leading '#' selects hex notation; digits without it go to the name table and
            // are refused there.
            const bool ok =
                !v.empty() && v.front() == '#' ? ParseHexColor(v, c) : RichText::NamedColor(Lower(v), c);
            if (!ok) {
                return false;
            }
            Open(TagKind::Color);
            _style.hasColor = true;
            _style.color = c;
            return true;
        }
        if (name == "size") {
            std::string_view v = Unquote(value);
            const bool percent = !v.empty() && v.back() == '%';
            if (percent) {
                v.remove_suffix(1);
            }
            float number = 0;
            const auto [end, err] = compat::from_chars(v.data(), v.data() + v.size(), number);
            // The whole value must be a number above 0: "12px" stops at the 'p', so the tag is
            // shown as text.
            if (err != std::errc() || end != v.data() + v.size() || number <= 0) {
                return false;
            }
            Open(TagKind::Size);
            if (percent) {
                // Percentages multiply with the enclosing scale: 50% inside 50% gives 0.25. An
                // absolute size sets the scale back to 1, dropping the outer percentages.
                _style.sizeScale = _style.sizeScale * number / 100.0f;
            } else {
                _style.size = number;
                _style.sizeScale = 1;
            }
            return true;
        }
        // Reached only with an '=', so a link tag without one is shown as text, while an empty
        // value opens a link with an empty id.
        if (name == "link") {
            Open(TagKind::Link);
            _style.link = std::string(Unquote(value));
            return true;
        }
        return false;
    }

    std::string_view _in;
    std::vector<TextRun> _runs;
    std::vector<OpenTag> _open;
    TextStyle _style;
    bool _noParse = false;
};

} // namespace

std::vector<TextRun> RichText::Parse(std::string_view markup, bool enabled) {
    // With markup off the text becomes a single run in the default style. Empty text gives no runs
    // in either mode.
    if (!enabled) {
        std::vector<TextRun> runs;
        if (!markup.empty()) {
            runs.push_back({std::string(markup), {}});
        }
        return runs;
    }
    return Parser(markup).Run();
}

std::string RichText::Strip(std::string_view markup) {
    std::string out;
    // Refused tags and the contents of noparse sections are part of the run text, so they remain
    // in the result.
    for (const TextRun& run : Parse(markup)) {
        out += run.text;
    }
    return out;
}

// The match is exact and the table is lower case, so a caller lowers the name first, as the color
// tag does. `out` is written only on a match.
bool RichText::NamedColor(std::string_view name, Color& out) {
    struct Named {
        const char* name;
        Color color;
    };
    static const Named kNames[] = {
        {"black", {0, 0, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"orange", {1, 0.647f, 0, 1}},
        {"purple", {0.627f, 0.125f, 0.941f, 1}},
        {"red", {1, 0, 0, 1}},
        {"white", {1, 1, 1, 1}},
        {"yellow", {1, 1, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
    };
    for (const Named& n : kNames) {
        if (name == n.name) {
            out = n.color;
            return true;
        }
    }
    return false;
}

} // namespace platform
