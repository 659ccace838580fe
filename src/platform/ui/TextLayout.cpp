/*
 * Turns styled runs into positioned text fragments. The runs are cut into words and stretches of
 * spaces and flowed into lines, the line heights are added up to find where the block starts, and
 * then each line's pieces are placed from left to right. Build runs these steps in that order
 * because the anchor needs the total height before the first line can be placed.
 */
#include "platform/ui/TextLayout.h"

#include "platform/ui/TextMetrics.h"

#include <algorithm>

namespace platform {
namespace {

struct Piece {
    std::string text;
    // Points into the caller's runs, so a piece is valid only while those runs stay alive and
    // unchanged.
    const TextStyle* style;
    float size;
    bool bold;
    float width;
    bool space;
};

struct Line {
    std::vector<Piece> pieces;
    float width = 0;
};

float SizeOf(const TextStyle& s, float base) {
    return (s.size > 0 ? s.size : base) * s.sizeScale;
}

void TrimTrailingSpaces(Line& line) {
    while (!line.pieces.empty() && line.pieces.back().space) {
        line.width -= line.pieces.back().width;
        line.pieces.pop_back();
    }
}

// Splits the runs into words and spaces and flows them into lines.
std::vector<Line> BreakLines(const std::vector<TextRun>& runs, const Rect& rect,
                             const TextLayoutSettings& settings) {
    // Starting with one line means that empty text still yields a line with a height.
    std::vector<Line> lines(1);
    auto place = [&](Piece piece) {
        Line* line = &lines.back();
        if (piece.space && line->pieces.empty() && lines.size() > 1) {
            return; // a wrapped line does not start with the space it broke at
        }
        // Only a word can wrap, and only when the line already holds a piece. In a rect 100 wide,
        // a word of 60, a space of 10 and a word of 50 make 120, so the space is trimmed, the line
        // keeps width 60 and the second word opens the next line. The 0.01 absorbs rounding when a
        // word fits exactly.
        if (!piece.space && settings.wordWrap && !line->pieces.empty() &&
            line->width + piece.width > rect.width + 0.01f) {
            TrimTrailingSpaces(*line);
            lines.emplace_back();
            line = &lines.back();
        }
        line->width += piece.width;
        line->pieces.push_back(std::move(piece));
    };

    for (const TextRun& run : runs) {
        const float size = SizeOf(run.style, settings.fontSize);
        const bool bold = run.style.bold || settings.bold;
        const std::string& t = run.text;
        size_t i = 0;
        while (i < t.size()) {
            if (t[i] == '\n') {
                TrimTrailingSpaces(lines.back());
                // The new line gets an empty piece of this run's size, so a blank line is as tall
                // as text of that run.
                lines.emplace_back();
                // An explicit break keeps a leading space on the next line.
                lines.back().pieces.push_back({"", &run.style, size, bold, 0, false});
                ++i;
                continue;
            }
            const bool space = t[i] == ' ';
            size_t j = i;
            while (j < t.size() && t[j] != '\n' && (t[j] == ' ') == space) {
                ++j;
            }
            std::string text = t.substr(i, j - i);
            const float width = TextMetrics::Measure(text, size, bold);
            place({std::move(text), &run.style, size, bold, width, space});
            i = j;
        }
    }
    TrimTrailingSpaces(lines.back());
    return lines;
}

// Appends the line's pieces as fragments starting at (x, y), merging neighbours of one look.
void PlaceLine(const Line& line, float x, float y, float height, const TextLayoutSettings& settings,
               TextLayoutResult& out) {
    TextLine tl;
    tl.y = y;
    tl.height = height;
    tl.width = line.width;
    tl.firstFragment = out.fragments.size();
    for (const Piece& p : line.pieces) {
        if (p.text.empty()) {
            continue;
        }
        const TextStyle& s = *p.style;
        // The label's alpha also scales a run's own colour, so fading the label fades coloured
        // text: 0.5 and 0.5 give 0.25.
        const Color color = s.hasColor ? Color(s.color.x, s.color.y, s.color.z, s.color.w * settings.color.w)
                                       : settings.color;
        // Only a fragment of this line may be extended; the last one of the line above has to stay
        // separate.
        TextFragment* last = out.fragments.size() > tl.firstFragment ? &out.fragments.back() : nullptr;
        if (last && last->fontSize == p.size && last->bold == p.bold && last->italic == s.italic &&
            last->underline == s.underline && last->color == color && last->link == s.link) {
            last->text += p.text;
            last->rect.width += p.width;
        } else {
            TextFragment f;
            f.text = p.text;
            f.rect = {x, y, p.width, height};
            // Baseline roughly a fifth of the line above the bottom, enough for descenders.
            f.baseline = (height - p.size) * 0.5f + p.size * 0.2f;
            f.fontSize = p.size;
            f.color = color;
            f.bold = p.bold;
            f.italic = s.italic;
            f.underline = s.underline;
            f.link = s.link;
            out.fragments.push_back(std::move(f));
        }
        x += p.width;
    }
    tl.fragmentCount = out.fragments.size() - tl.firstFragment;
    out.lines.push_back(tl);
}

} // namespace

TextLayoutResult TextLayout::Build(const std::vector<TextRun>& runs, const Rect& rect,
                                   const TextLayoutSettings& settings) {
    const std::vector<Line> lines = BreakLines(runs, rect, settings);

    TextLayoutResult out;
    out.fontSize = settings.fontSize;
    const float factor = TextMetrics::LineHeightFactor() * settings.lineSpacing;
    std::vector<float> heights;
    float total = 0;
    for (const Line& line : lines) {
        float largest = 0;
        for (const Piece& p : line.pieces) {
            largest = std::max(largest, p.size);
        }
        // The largest piece sets the height; a line without pieces uses the label's font size.
        const float h = (largest > 0 ? largest : settings.fontSize) * factor;
        heights.push_back(h);
        total += h;
        out.size.x = std::max(out.size.x, line.width);
    }
    out.size.y = total;

    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, which gives row
    // 1 and column 2.
    const int row = static_cast<int>(settings.anchor) / 3;
    const int column = static_cast<int>(settings.anchor) % 3;
    // The upper edge of the block. In a rect from 0 to 100 with lines totalling 60, it is 100 for
    // Upper, 80 for Middle and 60 for Lower.
    float top = rect.y + rect.height;
    if (row == 1) {
        top = rect.y + (rect.height + total) * 0.5f;
    } else if (row == 2) {
        top = rect.y + total;
    }

    float y = top;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        y -= heights[li];
        float x = rect.x;
        if (column == 1) {
            x = rect.x + (rect.width - line.width) * 0.5f;
        } else if (column == 2) {
            x = rect.x + rect.width - line.width;
        }
        PlaceLine(line, x, y, heights[li], settings, out);
    }
    return out;
}

} // namespace platform
