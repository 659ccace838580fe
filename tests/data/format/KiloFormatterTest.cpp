/*
 * Checks the short number texts for int and 64-bit values, the effect of a number culture on them,
 * and a clamp that accepts its edges in either order. Values below 10000 are written out with a
 * group separator; larger ones are cut to one decimal and get a letter.
 */
#include "data/format/KiloFormatter.h"

#include "data/format/NumberExtensions.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace stompix {
namespace {

TEST(KiloFormatter, IntBandsCutOneDecimal) {
    // A zero decimal is dropped: 1099999 is 1.099 million, cut to 1.0 and shown as "1M". The
    // smallest int is included because its positive counterpart does not fit into an int.
    const struct {
        int num;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {9999, "9.999"}, // the group separator also becomes '.'
        {10000, "10K"},
        {12345, "12.3K"},
        {19999, "19.9K"}, // cut, not rounded
        {999999, "999.9K"},
        {1000000, "1M"},
        {1099999, "1M"},
        {1100000, "1.1M"},
        {999999999, "999.9M"},
        {1000000000, "1B"},
        {2147483647, "2.1B"},
        {-9999, "-9.999"},
        {-10000, "-10K"},
        {-12345, "-12.3K"},
        {std::numeric_limits<int>::min(), "-2.1B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KiloFormatter::KiloFormat(c.num), c.text) << c.num;
    }
}

TEST(KiloFormatter, LongBandsReachTrillions) {
    // There is no letter beyond T, so the largest values keep a long whole part in front of it.
    const struct {
        int64_t num;
        const char* text;
    } cases[] = {
        {0, "0"},
        {9999, "9.999"},
        {19999, "19.9K"},
        {999999999999, "999.9B"},
        {1000000000000, "1T"},
        {1250000000000, "1.2T"},
        {-1250000000000, "-1.2T"},
        {std::numeric_limits<int64_t>::max(), "9223372T"},
        {std::numeric_limits<int64_t>::min(), "-9223372T"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KiloFormatter::KiloFormat(c.num), c.text) << c.num;
    }
}

TEST(KiloFormatter, CultureIsAnExplicitSetting) {
    const NumberCulture german{"de-DE", ".", ",", "-"};
    EXPECT_EQ(KiloFormatter::KiloFormat(12345, german), "12.3K"); // decimal ',' becomes '.'
    EXPECT_EQ(KiloFormatter::KiloFormat(9999, german), "9.999");
    // A space as group separator is kept; only '.' and ',' end up as '.'.
    const NumberCulture spaced{"fr-FR", " ", ",", "-"};
    EXPECT_EQ(KiloFormatter::KiloFormat(9999, spaced), "9 999");

    // The current culture is shared by all callers, so it is put back before the test ends;
    // otherwise later tests would format with spaces.
    const NumberCulture saved = NumberCulture::Current();
    NumberCulture::SetCurrent(spaced);
    // The int64_t picks the 64-bit overload, which has to follow the current culture too.
    EXPECT_EQ(KiloFormatter::KiloFormat(int64_t{-1234}), "-1 234");
    NumberCulture::SetCurrent(saved);
    EXPECT_EQ(KiloFormatter::KiloFormat(int64_t{-1234}), "-1.234");
}

TEST(NumberExtensions, ClampTakesEdgesInEitherOrder) {
    EXPECT_EQ(NumberExtensions::Clamp(5, 10, 0), 5);
    EXPECT_EQ(NumberExtensions::Clamp(15, 10, 0), 10);
    EXPECT_EQ(NumberExtensions::Clamp(-3, 10, 0), 0);
    EXPECT_EQ(NumberExtensions::Clamp(-3, 0, 10), 0);
    EXPECT_FLOAT_EQ(NumberExtensions::Clamp(2.5f, 3.0f, 1.0f), 2.5f);
}

} // namespace
} // namespace stompix
