#pragma once
// Easing curves for tweens: Robert Penner's equations, written for a normalised time.
#include <cstdint>

namespace platform {

/// The shape of a tween's progress over its duration. `OutQuad` is the default of every tween;
/// sequences default to `Linear`.
enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Eased progress for `t` in [0, 1] (values outside are clamped). Every curve gives 0 at 0 and
/// 1 at 1; Back and Elastic overshoot in between (Back by 1.70158, Elastic with period 0.3 and
/// amplitude 1, InOutElastic with period 0.45).
float EaseValue(Ease ease, float t);

/// The curve's name as written in code ("OutQuad"); "Unknown" for values outside the enum.
const char* ToString(Ease ease);

} // namespace platform
