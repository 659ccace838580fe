/*
 * Maps a normalised time to eased progress, one formula per curve. EaseValue clamps the time and
 * then selects the curve; the bounce and elastic families share helpers, while the others are
 * computed in place. Most Out curves shift time by -1 so that the In shape ends at 1, and InOut
 * curves join two half-height halves at 0.5. ToString is a separate lookup that must gain a case
 * with every new curve.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float HalfPi = Pi * 0.5f;
constexpr float BackOvershoot = 1.70158f;
// About 2.595. It is larger than the plain overshoot because InOutBack halves the height of each
// half.
constexpr float BackOvershootInOut = BackOvershoot * 1.525f;
constexpr float ElasticPeriod = 0.3f;
constexpr float ElasticPeriodInOut = 0.45f;

// Four parabolic arcs with the same factor, 7.5625 = 2.75 squared, so the first arc reaches 1 at t
// = 1/2.75. Each later arc is centred on its own low point (0.75, 0.9375, 0.984375) and meets its
// neighbours at 1: the second has half-width 0.5/2.75, which adds 0.25 to 0.75.
float OutBounce(float t) {
    if (t < 1.0f / 2.75f) {
        return 7.5625f * t * t;
    }
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// With amplitude 1 the phase shift is a quarter period.
float InElastic(float t, float period) {
    // The end points are returned exactly; the decaying wave is not quite 0 at t = 0.
    if (t <= 0.0f || t >= 1.0f) {
        return t <= 0.0f ? 0.0f : 1.0f;
    }
    // With this shift the sine is -1 at t = 1, so the negated product ends at exactly the full
    // height.
    const float s = period / 4.0f;
    t -= 1.0f;
    return -(std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * Pi) / period));
}

float OutElastic(float t, float period) {
    if (t <= 0.0f || t >= 1.0f) {
        return t <= 0.0f ? 0.0f : 1.0f;
    }
    const float s = period / 4.0f;
    // At t = 0 the sine is -1 and the added 1 cancels it; from there the wave fades around 1.
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * Pi) / period) + 1.0f;
}

} // namespace

float EaseValue(Ease ease, float t) {
    // Keeps the square roots of the Circ curves real and stops a late frame from running past the
    // end. Only the input is limited: Back and Elastic results may still leave [0, 1].
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * HalfPi);
    case Ease::OutSine:
        return std::sin(t * HalfPi);
    case Ease::InOutSine:
        return -0.5f * (std::cos(Pi * t) - 1.0f);
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return -t * (t - 2.0f);
    case Ease::InOutQuad:
        // The first half is the In curve at double speed and half height, the second its mirrored
        // counterpart. t = 0.5 takes the second branch, where t becomes 0 and the result is 0.5.
        if (t < 0.5f) {
            return 2.0f * t * t;
        }
        t = 2.0f * t - 1.0f;
        return -0.5f * (t * (t - 2.0f) - 1.0f);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        t -= 1.0f;
        return t * t * t + 1.0f;
    case Ease::InOutCubic:
        if (t < 0.5f) {
            return 4.0f * t * t * t;
        }
        // Moves [0.5, 1] to [-1, 0], measuring time back from the end: 0.75 becomes -0.5 and gives
        // 0.5 * (-0.125 + 2) = 0.9375.
        t = 2.0f * t - 2.0f;
        return 0.5f * (t * t * t + 2.0f);
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart:
        t -= 1.0f;
        // An even power loses the sign of the shifted t, so the term is negated here, unlike in
        // the cubic and quintic curves.
        return -(t * t * t * t - 1.0f);
    case Ease::InOutQuart:
        if (t < 0.5f) {
            return 8.0f * t * t * t * t;
        }
        t = 2.0f * t - 2.0f;
        return -0.5f * (t * t * t * t - 2.0f);
    case Ease::InQuint:
        return t * t * t * t * t;
    case Ease::OutQuint:
        t -= 1.0f;
        return t * t * t * t * t + 1.0f;
    case Ease::InOutQuint:
        if (t < 0.5f) {
            return 16.0f * t * t * t * t * t;
        }
        t = 2.0f * t - 2.0f;
        return 0.5f * (t * t * t * t * t + 2.0f);
    case Ease::InExpo:
        // The plain formula leaves 2^-10 at t = 0; the curve is pinned to its end points.
        return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
        // Mirrors InExpo: the plain formula would stop 2^-10 short of 1.
        return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        // Both ends need pinning here, and t is already 0 or 1, so it is the answer itself.
        if (t <= 0.0f || t >= 1.0f) {
            return t;
        }
        if (t < 0.5f) {
            return 0.5f * std::pow(2.0f, 10.0f * (2.0f * t - 1.0f));
        }
        return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (2.0f * t - 1.0f)));
    case Ease::InCirc:
        // A quarter of a unit circle: flat at the start and vertical at t = 1.
        return -(std::sqrt(1.0f - t * t) - 1.0f);
    case Ease::OutCirc:
        t -= 1.0f;
        return std::sqrt(1.0f - t * t);
    case Ease::InOutCirc:
        if (t < 0.5f) {
            t *= 2.0f;
            return -0.5f * (std::sqrt(1.0f - t * t) - 1.0f);
        }
        t = 2.0f * t - 2.0f;
        return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);
    case Ease::InBack:
        // Dips below 0 before rising: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
        // OutBack mirrors this and passes 1 by the same amount.
        return t * t * ((BackOvershoot + 1.0f) * t - BackOvershoot);
    case Ease::OutBack:
        t -= 1.0f;
        return t * t * ((BackOvershoot + 1.0f) * t + BackOvershoot) + 1.0f;
    case Ease::InOutBack:
        // Time now runs over [0, 2], so the halves split at 1, not at 0.5.
        t *= 2.0f;
        if (t < 1.0f) {
            return 0.5f * (t * t * ((BackOvershootInOut + 1.0f) * t - BackOvershootInOut));
        }
        t -= 2.0f;
        return 0.5f * (t * t * ((BackOvershootInOut + 1.0f) * t + BackOvershootInOut) + 2.0f);
    case Ease::InElastic:
        return InElastic(t, ElasticPeriod);
    case Ease::OutElastic:
        return OutElastic(t, ElasticPeriod);
    case Ease::InOutElastic:
        if (t < 0.5f) {
            // The halves meet at 0.5, because the In part ends at 1 and the Out part starts at 0.
            return 0.5f * InElastic(2.0f * t, ElasticPeriodInOut);
        }
        return 0.5f + 0.5f * OutElastic(2.0f * t - 1.0f, ElasticPeriodInOut);
    case Ease::InBounce:
        // The In bounce is the Out bounce reversed in time and turned upside down, so only one set
        // of arcs has to be maintained.
        return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        if (t < 0.5f) {
            return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
        }
        return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // Reached only for a value outside the enum, which then behaves as Linear.
    return t;
}

// Returns string literals, so the pointer stays valid for the whole run and must not be freed.
const char* ToString(Ease ease) {
    // Without a default label, compilers can warn when an enumerator has no case.
    switch (ease) {
    case Ease::Linear:
        return "Linear";
    case Ease::InSine:
        return "InSine";
    case Ease::OutSine:
        return "OutSine";
    case Ease::InOutSine:
        return "InOutSine";
    case Ease::InQuad:
        return "InQuad";
    case Ease::OutQuad:
        return "OutQuad";
    case Ease::InOutQuad:
        return "InOutQuad";
    case Ease::InCubic:
        return "InCubic";
    case Ease::OutCubic:
        return "OutCubic";
    case Ease::InOutCubic:
        return "InOutCubic";
    case Ease::InQuart:
        return "InQuart";
    case Ease::OutQuart:
        return "OutQuart";
    case Ease::InOutQuart:
        return "InOutQuart";
    case Ease::InQuint:
        return "InQuint";
    case Ease::OutQuint:
        return "OutQuint";
    case Ease::InOutQuint:
        return "InOutQuint";
    case Ease::InExpo:
        return "InExpo";
    case Ease::OutExpo:
        return "OutExpo";
    case Ease::InOutExpo:
        return "InOutExpo";
    case Ease::InCirc:
        return "InCirc";
    case Ease::OutCirc:
        return "OutCirc";
    case Ease::InOutCirc:
        return "InOutCirc";
    case Ease::InBack:
        return "InBack";
    case Ease::OutBack:
        return "OutBack";
    case Ease::InOutBack:
        return "InOutBack";
    case Ease::InElastic:
        return "InElastic";
    case Ease::OutElastic:
        return "OutElastic";
    case Ease::InOutElastic:
        return "InOutElastic";
    case Ease::InBounce:
        return "InBounce";
    case Ease::OutBounce:
        return "OutBounce";
    case Ease::InOutBounce:
        return "InOutBounce";
    }
    return "Unknown";
}

} // namespace platform
