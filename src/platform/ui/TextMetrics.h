#pragma once
// How wide a piece of text is: the one measure shared by label layout (wrapping, alignment,
// link hit tests) and the renderer, so that text is drawn where the layout put it. Headless runs
// use an approximation (0.55 em per character, 0.3 em per space, bold 8 % wider); the renderer
// installs its font's real measure at start-up.
#include <functional>
#include <string_view>

namespace platform {

class TextMetrics {
public:
    /// Width in layout units of `utf8` at `fontSize`.
    using MeasureFn = std::function<float(std::string_view utf8, float fontSize, bool bold)>;

    static float Measure(std::string_view utf8, float fontSize, bool bold);
    /// Height of one line as a multiple of the font size (1.2 by default).
    static float LineHeightFactor();

    /// Installs a measure and line height (nullptr goes back to the approximation). Labels lay
    /// themselves out again on their next read.
    static void Install(MeasureFn measure, float lineHeightFactor);
    /// Bumped by every Install; labels compare it to know their layout is stale.
    static unsigned Generation();

    /// The headless approximation.
    static float Approximate(std::string_view utf8, float fontSize, bool bold);
};

} // namespace platform
