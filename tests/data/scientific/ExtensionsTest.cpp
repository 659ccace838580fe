/*
 * Checks the helpers around ScientificFloat, a number held as a prefix times a power of ten. They
 * turn such numbers into short texts with a postfix, parse them from digit strings and exponent
 * notation, round or cut the prefix, and draw random values around a given one. Most tests compare
 * prefix and power separately, which also shows that results come back normalized.
 */
#include "data/scientific/Extensions.h"

#include "platform/time/Random.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace stompix {
namespace {

// The prefix is compared with float tolerance, the power exactly, so a value such as 12E+2 does
// not pass for 1.2E+3.
void ExpectValue(const ScientificFloat& v, float prefix, int power) {
    EXPECT_FLOAT_EQ(v.Prefix(), prefix) << v.ToString();
    EXPECT_EQ(v.Power(), power) << v.ToString();
}

TEST(ScientificExtensions, PresentationPostFix) {
    // Powers are taken down to a multiple of three. From 15 on, the letters count in base 26 with
    // a = 0: 90 gives (90 - 15) / 3 = 25, "az"; 93 gives 26, "ba"; 2043 gives 676, which needs a
    // third letter.
    const struct {
        int power;
        const char* text;
    } cases[] = {{0, ""},    {2, ""},    {3, "k"},   {6, "m"},   {9, "b"},     {12, "t"},     {14, "t"},
                 {15, "aa"}, {18, "ab"}, {90, "az"}, {93, "ba"}, {2042, "zz"}, {2043, "baa"}, {-6, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(Extensions::PresentationPostFix(c.power), c.text) << c.power;
    }
}

TEST(ScientificExtensions, Beautify) {
    // The power left over after the postfix moves into the number: 2.25E7 is 22.5 with "m". Below
    // 1000 no decimals are shown, so 0.5 becomes "1", and -0.4 becomes "0" without a minus sign.
    const struct {
        float prefix;
        int power;
        int decimals;
        const char* text;
    } cases[] = {
        {1.5f, 3, 2, "1.5k"},   {2.25f, 7, 2, "22.5m"}, {1.23456f, 4, 2, "12.35k"}, {1.0f, 3, 2, "1k"},
        {1.5f, 15, 2, "1.5aa"}, {1.2345f, 2, 2, "123"}, {9.99f, 2, 2, "999"},       {5.0f, -1, 2, "1"},
        {4.0f, -1, 2, "0"},     {-4.0f, -1, 2, "0"},    {-1.5f, 4, 1, "-15k"},      {1.2345f, 9, 0, "1b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Extensions::Beautify(ScientificFloat(c.prefix, c.power), c.decimals), c.text)
            << c.prefix << "E" << c.power;
    }
    // Here the culture's decimal comma stays in the text.
    NumberCulture german{"de-DE", ".", ",", "-"};
    EXPECT_EQ(Extensions::Beautify(ScientificFloat(1.5f, 3), 2, german), "1,5k");
    EXPECT_EQ(Extensions::Beautify(ScientificFloat(1.2345f, 2), 2, german), "123");
}

TEST(ScientificExtensions, ParseScientificFloatReadsDigitStrings) {
    // Only the first six digits count and the seventh is cut; rounding would give 1.23457.
    ExpectValue(Extensions::ParseScientificFloat("1234567"), 1.23456f, 6);
    ExpectValue(Extensions::ParseScientificFloat("5"), 5.0f, 0);
    ExpectValue(Extensions::ParseScientificFloat("250"), 2.5f, 2);
    EXPECT_EQ(Extensions::ParseScientificFloat("0"), ScientificFloat::Zero());
    EXPECT_EQ(Extensions::ParseScientificFloat("abc"), ScientificFloat::Zero());
    EXPECT_EQ(Extensions::ParseScientificFloat(""), ScientificFloat::Zero());
}

TEST(ScientificExtensions, ParseScientificFloatStringReadsToStringBack) {
    // The power 400 is beyond the range of a double, so the text cannot be read by way of one.
    for (const ScientificFloat& v :
         {ScientificFloat(1.5f, 3), ScientificFloat(-2.25f, -7), ScientificFloat(9.5f, 400)}) {
        EXPECT_EQ(Extensions::ParseScientificFloatString(v.ToString()), v) << v.ToString();
    }
    ExpectValue(Extensions::ParseScientificFloatString("2e4"), 2.0f, 4);
    // A prefix of 25 is accepted and normalized to 2.5, which raises the power by one.
    ExpectValue(Extensions::ParseScientificFloatString("25E+3"), 2.5f, 4);
    EXPECT_EQ(Extensions::ParseScientificFloatString("0E+0"), ScientificFloat::Zero());
    // Text without an exponent is refused here, whereas ParseScientificFloat takes plain digits.
    EXPECT_THROW(Extensions::ParseScientificFloatString("12"), std::invalid_argument);
    EXPECT_THROW(Extensions::ParseScientificFloatString("1.5Ex"), std::invalid_argument);
}

TEST(ScientificExtensions, RoundWorksOnTheObjectItself) {
    ScientificFloat v(1.23456f, -3);
    // Round changes its argument and returns that same object, so a caller who still needs the old
    // value has to copy it first.
    EXPECT_TRUE(Extensions::Round(v, 2).SameObject(v));
    ExpectValue(v, 1.23f, -3);
    // Digits are limited by the power: at power 1 one decimal of the prefix is kept.
    ExpectValue(Extensions::Round(ScientificFloat(1.56f, 1), 3), 1.6f, 1);
    ExpectValue(Extensions::Round(ScientificFloat(2.5f, 0), 2), 2.0f, 0); // ties to even
    // Rounding up to 10 renormalizes.
    ExpectValue(Extensions::Round(ScientificFloat(9.996f, 5), 2), 1.0f, 6);
    // Cuts where Round would go up: 1.789 becomes 1.7, not 1.8.
    ExpectValue(Extensions::FloorToInt(ScientificFloat(1.789f, 3), 1), 1.7f, 3);
    ExpectValue(Extensions::FloorToInt(ScientificFloat(1.789f, 60), 50), 1.789f, 60);
}

TEST(ScientificExtensions, RandomStaysWithinTheFactorRange) {
    platform::Random::InitState(7);
    const ScientificFloat v(2.0f, 6);
    for (int i = 0; i < 200; ++i) {
        // The factors reach down by half and up by a quarter: 2E6 gives 1E6 to 2.5E6. The small
        // margins below allow for float rounding at the edges.
        const double r = Extensions::ToDouble(Extensions::Random(v, 0.5f, 0.25f));
        EXPECT_GE(r, 1.0e6 * 0.9999);
        EXPECT_LE(r, 2.5e6 * 1.0001);
    }
}

} // namespace
} // namespace stompix
