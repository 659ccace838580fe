#pragma once
// A small chart over the levels of a balance run, drawn as a self-contained SVG element: lines,
// box plots or stacked bars per level, a shaded target band, axes and a legend.
#include "balance/BalanceFigures.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace stompix::balance {

class SvgChart {
public:
    enum class Scale { Number, Percent };

    /// A chart of levels 1 to `levels` (the x axis).
    SvgChart(std::string title, std::string yLabel, int levels);

    /// Values 0 to 1 drawn as 0 to 100 %.
    void SetScale(Scale scale) { _scale = scale; }
    /// A fixed y range; otherwise from 0 (or the lowest value below it) to the highest value.
    void SetRange(double low, double high);
    /// A shaded range of y, such as a design band.
    void ShadeBand(double low, double high, const std::string& label);
    /// A line through the levels with a value (a missing value breaks the line).
    void AddLine(const std::string& name, const std::string& color,
                 const std::vector<std::optional<double>>& values, bool dashed = false);
    /// A box per level (quartiles, median, whiskers to the extremes); several box series sit side
    /// by side within a level.
    void AddBoxes(const std::string& name, const std::string& color, const std::vector<Spread>& boxes);
    /// A bar segment per level, stacked on the segments added before it.
    void AddStack(const std::string& name, const std::string& color, const std::vector<double>& values);

    /// The chart as one <svg> element, `width` x `height` pixels.
    std::string Svg(int width = 760, int height = 340) const;

private:
    struct Line {
        std::string name, color;
        std::vector<std::optional<double>> values;
        bool dashed = false;
    };
    struct Boxes {
        std::string name, color;
        std::vector<Spread> boxes;
    };
    struct Stack {
        std::string name, color;
        std::vector<double> values;
    };

    // The plot area in pixels and the y range it shows.
    struct Frame;

    void Range(double& low, double& high) const;
    void WriteAxes(std::ostream& svg, const Frame& f, int height) const;
    void WriteStacks(std::ostream& svg, const Frame& f) const;
    void WriteBoxes(std::ostream& svg, const Frame& f) const;
    void WriteLines(std::ostream& svg, const Frame& f) const;
    void WriteLegend(std::ostream& svg, const Frame& f) const;

    std::string _title;
    std::string _yLabel;
    int _levels;
    Scale _scale = Scale::Number;
    std::optional<std::pair<double, double>> _range;
    std::optional<std::pair<double, double>> _band;
    std::string _bandLabel;
    std::vector<Line> _lines;
    std::vector<Boxes> _boxes;
    std::vector<Stack> _stacks;
};

/// `text` with the XML special characters escaped.
std::string XmlEscape(const std::string& text);

} // namespace stompix::balance
