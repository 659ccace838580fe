/*
 * Collects the series of a chart and writes them out as SVG text. The Set, Shade and Add calls
 * only store their data; Svg then works out the y range, builds a Frame that turns levels and
 * values into pixels, and hands that Frame to each Write method. SVG paints in document order, so
 * the order of those calls puts the band and grid at the back, then bars, boxes and lines.
 * Rendering changes nothing in the chart, so it can be repeated at other sizes.
 */
#include "balance/SvgChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace stompix::balance {

namespace {

// A step of 1, 2 or 5 times a power of ten that cuts `span` into about `ticks` parts.
double NiceStep(double span, int ticks) {
    // A span of 7 in 5 parts gives a raw step of 1.4 and a power of 1, so the step becomes 2. The
    // span must be above zero for the logarithm.
    const double raw = span / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (raw <= m * power) {
            return m * power;
        }
    }
    // Reached when rounding in the logarithm leaves `raw` a hair above ten times the power.
    return 10 * power;
}

// Pixel coordinates are written with one decimal, which keeps the SVG text short.
std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

} // namespace

// Each input character is looked at once, so the ampersands of the added entities are not escaped
// again. UTF-8 text passes through whole, since the special characters are plain ASCII.
std::string XmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// At least one level, because Svg divides the plot width by the number of levels.
SvgChart::SvgChart(std::string title, std::string yLabel, int levels)
    : _title(std::move(title)), _yLabel(std::move(yLabel)), _levels(std::max(1, levels)) {}

// Svg still widens a fixed range to whole grid steps: 0 to 0.95 gets a step of 0.2 and is shown as
// 0 to 1.
void SvgChart::SetRange(double low, double high) {
    _range = std::make_pair(low, high);
}

void SvgChart::ShadeBand(double low, double high, const std::string& label) {
    _band = std::make_pair(low, high);
    _bandLabel = label;
}

void SvgChart::AddLine(const std::string& name, const std::string& color,
                       const std::vector<std::optional<double>>& values, bool dashed) {
    _lines.push_back({name, color, values, dashed});
}

void SvgChart::AddBoxes(const std::string& name, const std::string& color, const std::vector<Spread>& boxes) {
    _boxes.push_back({name, color, boxes});
}

void SvgChart::AddStack(const std::string& name, const std::string& color,
                        const std::vector<double>& values) {
    _stacks.push_back({name, color, values});
}

void SvgChart::Range(double& low, double& high) const {
    if (_range) {
        low = _range->first;
        high = _range->second;
        return;
    }
    // Starting both ends at zero keeps the zero line in the range even when all values lie on one
    // side of it.
    low = 0;
    high = 0;
    auto take = [&](double v) {
        low = std::min(low, v);
        high = std::max(high, v);
    };
    for (const Line& line : _lines) {
        for (const auto& v : line.values) {
            if (v) {
                take(*v);
            }
        }
    }
    for (const Boxes& series : _boxes) {
        for (const Spread& s : series.boxes) {
            if (s.count > 0) {
                take(s.min);
                take(s.max);
            }
        }
    }
    // Stacked segments sit on each other, so it is their sum per level that has to fit. A series
    // shorter than the chart adds 0 for the levels it lacks.
    for (int i = 0; i < _levels; ++i) {
        double total = 0;
        for (const Stack& stack : _stacks) {
            total += i < static_cast<int>(stack.values.size()) ? stack.values[static_cast<size_t>(i)] : 0;
        }
        take(total);
    }
    if (_band) {
        take(_band->first);
        take(_band->second);
    }
    // With no data, or only zeros, the range becomes 0 to 1; an empty range would make Frame::Y
    // divide by zero.
    if (high <= low) {
        high = low + 1;
    }
}

// Maps chart values to pixels. X gives the centre of a level's slot, so level 1 lies half a slot
// inside the left edge. Y is turned over because SVG counts downwards: `high` lands on `top` and
// `low` on the bottom edge. With top 52, height 244 and a range of 0 to 10, the value 5 lands at
// 52 + 122 = 174.
struct SvgChart::Frame {
    double left, top, plotW, plotH;
    double low, high, step;
    double slot; // the width of one level
    double X(int level) const { return left + (level - 0.5) * slot; }
    double Y(double v) const { return top + plotH * (1 - (v - low) / (high - low)); }
};

std::string SvgChart::Svg(int width, int height) const {
    const double left = 62, right = 18, top = 52, bottom = 44;
    Frame f{left, top, width - left - right, height - top - bottom, 0, 0, 0, 0};
    Range(f.low, f.high);
    f.step = NiceStep(f.high - f.low, 5);
    // Both ends move out to whole steps so that grid lines fall on the edges: data from 0 to 7.3
    // has a step of 2 and is shown up to 8. The small subtraction keeps a quotient such as
    // 5.0000000001 from adding an empty step.
    f.low = std::floor(f.low / f.step) * f.step;
    f.high = std::ceil(f.high / f.step - 1e-9) * f.step;
    f.slot = f.plotW / _levels;

    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << " " << height
        << "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"12\">\n";
    svg << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg << "<text x=\"" << left << "\" y=\"20\" font-size=\"15\" font-weight=\"bold\" fill=\"#222\">"
        << XmlEscape(_title) << "</text>\n";
    WriteAxes(svg, f, height);
    WriteStacks(svg, f);
    WriteBoxes(svg, f);
    WriteLines(svg, f);
    WriteLegend(svg, f);
    svg << "</svg>\n";
    return svg.str();
}

// The band's shading, the grid with the y ticks, the level numbers, the axis labels and the frame.
void SvgChart::WriteAxes(std::ostream& svg, const Frame& f, int height) const {
    const bool percent = _scale == Scale::Percent;
    if (_band) {
        // Both edges are held inside the shown range, so a band that reaches past it is cut at the
        // frame and one wholly outside shrinks to height 0.
        const double y0 = f.Y(std::min(std::max(_band->second, f.low), f.high));
        const double y1 = f.Y(std::max(std::min(_band->first, f.high), f.low));
        svg << "<rect x=\"" << f.left << "\" y=\"" << Num(y0) << "\" width=\"" << Num(f.plotW)
            << "\" height=\"" << Num(std::max(0.0, y1 - y0))
            << "\" fill=\"#2a9d8f\" fill-opacity=\"0.12\"/>\n";
    }
    // The tolerance keeps the top grid line when the repeated addition drifts slightly past
    // `high`.
    for (double v = f.low; v <= f.high + f.step * 1e-6; v += f.step) {
        const double y = f.Y(v);
        svg << "<line x1=\"" << f.left << "\" x2=\"" << Num(f.left + f.plotW) << "\" y1=\"" << Num(y)
            << "\" y2=\"" << Num(y) << "\" stroke=\"#e3e3e3\"/>\n";
        char label[32];
        // A value of 0.2 reads "20%" on a percent scale; otherwise %g drops needless zeros, so 10
        // reads "10" and 2.5 reads "2.5".
        std::snprintf(label, sizeof label, percent ? "%.0f%%" : "%g", percent ? v * 100 : v);
        svg << "<text x=\"" << f.left - 6 << "\" y=\"" << Num(y + 4)
            << "\" text-anchor=\"end\" fill=\"#555\">" << label << "</text>\n";
    }
    // Thins the level numbers on long runs, with level 1 kept: 45 levels show 1, 5, 10 and so on,
    // 100 levels show 1, 10, 20 and so on.
    const int every = _levels <= 30 ? 1 : (_levels <= 60 ? 5 : 10);
    for (int level = 1; level <= _levels; ++level) {
        if (level != 1 && level % every != 0) {
            continue;
        }
        svg << "<text x=\"" << Num(f.X(level)) << "\" y=\"" << Num(f.top + f.plotH + 16)
            << "\" text-anchor=\"middle\" fill=\"#555\">" << level << "</text>\n";
    }
    svg << "<text x=\"" << Num(f.left + f.plotW / 2) << "\" y=\"" << height - 8
        << "\" text-anchor=\"middle\" fill=\"#333\">Level</text>\n";
    // The shift comes before the turn, so the label rotates about its own centre, halfway up the
    // plot.
    svg << "<text transform=\"translate(16 " << Num(f.top + f.plotH / 2)
        << ") rotate(-90)\" text-anchor=\"middle\" "
        << "fill=\"#333\">" << XmlEscape(_yLabel) << "</text>\n";
    svg << "<rect x=\"" << f.left << "\" y=\"" << f.top << "\" width=\"" << Num(f.plotW) << "\" height=\""
        << Num(f.plotH) << "\" fill=\"none\" stroke=\"#999\"/>\n";
}

void SvgChart::WriteStacks(std::ostream& svg, const Frame& f) const {
    for (int level = 1; level <= _levels; ++level) {
        // The sum of the segments already drawn for this level, in chart units and not pixels.
        double base = 0;
        for (const Stack& stack : _stacks) {
            const auto i = static_cast<size_t>(level - 1);
            const double v = i < stack.values.size() ? stack.values[i] : 0;
            if (v <= 0) {
                continue;
            }
            // A rectangle starts at its upper edge, which is the end of the segment with the
            // larger value.
            const double y0 = f.Y(base + v), y1 = f.Y(base);
            svg << "<rect x=\"" << Num(f.X(level) - f.slot * 0.35) << "\" y=\"" << Num(y0) << "\" width=\""
                << Num(f.slot * 0.7) << "\" height=\"" << Num(y1 - y0) << "\" fill=\"" << stack.color
                << "\"/>\n";
            base += v;
        }
    }
}

void SvgChart::WriteBoxes(std::ostream& svg, const Frame& f) const {
    // All box series share 80% of a level's slot. With a slot of 50 and two series each gets 20,
    // and their centres lie 10 left and 10 right of the level's centre.
    const double boxSlot = f.slot * 0.8 / std::max<size_t>(1, _boxes.size());
    for (size_t b = 0; b < _boxes.size(); ++b) {
        const Boxes& series = _boxes[b];
        for (int level = 1; level <= _levels; ++level) {
            const auto i = static_cast<size_t>(level - 1);
            // A count of 0 marks a level without samples; Range leaves such spreads out as well.
            if (i >= series.boxes.size() || series.boxes[i].count == 0) {
                continue;
            }
            const Spread& s = series.boxes[i];
            const double cx = f.X(level) - f.slot * 0.4 + boxSlot * (static_cast<double>(b) + 0.5);
            const double w = boxSlot * 0.7;
            svg << "<line x1=\"" << Num(cx) << "\" x2=\"" << Num(cx) << "\" y1=\"" << Num(f.Y(s.max))
                << "\" y2=\"" << Num(f.Y(s.min)) << "\" stroke=\"" << series.color << "\"/>\n";
            // The height is at least one pixel, so a box whose quartiles are equal stays visible.
            svg << "<rect x=\"" << Num(cx - w / 2) << "\" y=\"" << Num(f.Y(s.q3)) << "\" width=\"" << Num(w)
                << "\" height=\"" << Num(std::max(1.0, f.Y(s.q1) - f.Y(s.q3))) << "\" fill=\"" << series.color
                << "\" fill-opacity=\"0.35\" stroke=\"" << series.color << "\"/>\n";
            svg << "<line x1=\"" << Num(cx - w / 2) << "\" x2=\"" << Num(cx + w / 2) << "\" y1=\""
                << Num(f.Y(s.median)) << "\" y2=\"" << Num(f.Y(s.median)) << "\" stroke=\"" << series.color
                << "\" stroke-width=\"2\"/>\n";
        }
    }
}

void SvgChart::WriteLines(std::ostream& svg, const Frame& f) const {
    for (const Line& line : _lines) {
        std::string points;
        // Writes the points gathered so far as one polyline and starts a new run.
        auto flush = [&] {
            if (!points.empty()) {
                svg << "<polyline fill=\"none\" stroke=\"" << line.color << "\" stroke-width=\"2\""
                    << (line.dashed ? " stroke-dasharray=\"5 3\"" : "") << " points=\"" << points << "\"/>\n";
                points.clear();
            }
        };
        for (int level = 1; level <= _levels; ++level) {
            const auto i = static_cast<size_t>(level - 1);
            // A gap ends the current run. Values at levels 1, 2 and 4 give a stroke from 1 to 2,
            // while level 4 shows only as its dot.
            if (i >= line.values.size() || !line.values[i]) {
                flush();
                continue;
            }
            const double x = f.X(level), y = f.Y(*line.values[i]);
            points += Num(x) + "," + Num(y) + " ";
            svg << "<circle cx=\"" << Num(x) << "\" cy=\"" << Num(y) << "\" r=\"2.5\" fill=\"" << line.color
                << "\"/>\n";
        }
        // The last run has no gap after it to write it out.
        flush();
    }
}

// The legend, in a row under the title: a stroke for lines, a swatch (of `opacity`) otherwise.
void SvgChart::WriteLegend(std::ostream& svg, const Frame& f) const {
    double x = f.left;
    auto legend = [&](const std::string& name, const std::string& color, bool stroke, bool dashed,
                      double opacity) {
        if (stroke) {
            svg << "<line x1=\"" << Num(x) << "\" x2=\"" << Num(x + 16) << "\" y1=\"36\" y2=\"36\" stroke=\""
                << color << "\" stroke-width=\"2\"" << (dashed ? " stroke-dasharray=\"5 3\"" : "") << "/>\n";
        } else {
            svg << "<rect x=\"" << Num(x) << "\" y=\"31\" width=\"16\" height=\"10\" fill=\"" << color
                << "\" fill-opacity=\"" << opacity << "\"/>\n";
        }
        svg << "<text x=\"" << Num(x + 20) << "\" y=\"40\" fill=\"#333\">" << XmlEscape(name) << "</text>\n";
        // Text cannot be measured here, so the next entry is placed by an estimate of 7 pixels per
        // byte of the name: a name of 5 moves on by 30 + 35 = 65.
        x += 30 + 7.0 * static_cast<double>(name.size());
    };
    for (const Line& line : _lines) {
        legend(line.name, line.color, true, line.dashed, 1);
    }
    for (const Boxes& series : _boxes) {
        legend(series.name, series.color, false, false, 0.6);
    }
    for (const Stack& stack : _stacks) {
        legend(stack.name, stack.color, false, false, 1);
    }
    if (_band) {
        // The colour repeats the one WriteAxes shades the band with, so the two must change
        // together.
        legend(_bandLabel, "#2a9d8f", false, false, 0.25);
    }
}

} // namespace stompix::balance
