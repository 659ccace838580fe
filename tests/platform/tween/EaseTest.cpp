/*
 * Checks the easing curves in three ways: their end values, known points in between, and the
 * symmetry between In and Out variants. EaseValue is called directly with a curve and a time, so
 * no tween or engine is needed and no state is shared between the tests.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, so the curves must have consecutive values between Linear and
    // InOutBounce. A curve placed outside that range would not be checked.
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const Ease ease = static_cast<Ease>(i);
        EXPECT_NEAR(EaseValue(ease, 0.0f), 0.0f, 1e-6f) << ToString(ease);
        EXPECT_NEAR(EaseValue(ease, 1.0f), 1.0f, 1e-6f) << ToString(ease);
        // Outside the unit range the curve holds its end values.
        EXPECT_NEAR(EaseValue(ease, -0.5f), 0.0f, 1e-6f) << ToString(ease);
        EXPECT_NEAR(EaseValue(ease, 1.5f), 1.0f, 1e-6f) << ToString(ease);
    }
}

// One sample: the curve, the time put in and the value that must come out. For example, InOutQuad
// at 0.25 is 2 * 0.25 * 0.25 = 0.125.
struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

// Values worked out by hand from the curve formulas.
const EasePoint Points[] = {
    {Ease::Linear, 0.25f, 0.25f},          {Ease::Linear, 0.5f, 0.5f},
    {Ease::InSine, 0.5f, 0.29289322f},  // 1 - cos(pi/4)
    {Ease::OutSine, 0.5f, 0.70710678f}, // sin(pi/4)
    {Ease::InOutSine, 0.5f, 0.5f},         {Ease::InOutSine, 0.25f, 0.14644661f},
    {Ease::InQuad, 0.5f, 0.25f},           {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::OutQuad, 0.25f, 0.4375f},       {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.5f, 0.5f},         {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},         {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},    {Ease::InOutCubic, 0.75f, 0.9375f},
    {Ease::InQuart, 0.5f, 0.0625f},        {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},   {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},      {Ease::InOutQuint, 0.25f, 0.015625f},
    {Ease::InExpo, 0.5f, 0.03125f},  // 2^-5
    {Ease::OutExpo, 0.5f, 0.96875f}, // 1 - 2^-5
    {Ease::InOutExpo, 0.25f, 0.015625f},   {Ease::InOutExpo, 0.5f, 0.5f},
    {Ease::InCirc, 0.5f, 0.13397460f},                                         // 1 - sqrt(3/4)
    {Ease::OutCirc, 0.5f, 0.86602540f},                                        // sqrt(3/4)
    {Ease::InOutCirc, 0.25f, 0.06698730f}, {Ease::InBack, 0.5f, -0.08769750f}, // dips below 0 before leaving
    {Ease::OutBack, 0.5f, 1.08769750f},                                        // overshoots 1
    {Ease::InOutBack, 0.5f, 0.5f},         {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},   {Ease::InOutElastic, 0.5f, 0.5f},
    {Ease::OutBounce, 0.25f, 0.47265625f}, {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InBounce, 0.5f, 0.234375f},     {Ease::InOutBounce, 0.25f, 0.1171875f},
};

TEST(Ease, KnownPointsMatchTheFormulas) {
    for (const EasePoint& p : Points) {
        // Bounce points build on each other: OutBounce at 0.5 is 0.765625, so InBounce is 1 -
        // 0.765625 = 0.234375, and InOutBounce at 0.25 is half of that. An error in OutBounce can
        // therefore show up in several rows.
        EXPECT_NEAR(EaseValue(p.ease, p.t), p.expected, 1e-5f) << ToString(p.ease) << " at " << p.t;
    }
}

TEST(Ease, InAndOutCurvesMirrorEachOther) {
    const Ease pairs[][2] = {{Ease::InSine, Ease::OutSine},       {Ease::InQuad, Ease::OutQuad},
                             {Ease::InCubic, Ease::OutCubic},     {Ease::InQuart, Ease::OutQuart},
                             {Ease::InQuint, Ease::OutQuint},     {Ease::InExpo, Ease::OutExpo},
                             {Ease::InCirc, Ease::OutCirc},       {Ease::InBack, Ease::OutBack},
                             {Ease::InElastic, Ease::OutElastic}, {Ease::InBounce, Ease::OutBounce}};
    for (const auto& pair : pairs) {
        for (float t : {0.1f, 0.3f, 0.6f, 0.9f}) {
            // An In curve is its Out curve turned by half a circle: InQuad at 0.1 is 0.01, and
            // OutQuad at 0.9 is 0.99. This also covers times that the table of points leaves out.
            EXPECT_NEAR(EaseValue(pair[0], t), 1.0f - EaseValue(pair[1], 1.0f - t), 1e-5f)
                << ToString(pair[0]) << " at " << t;
        }
    }
}

} // namespace
} // namespace platform
