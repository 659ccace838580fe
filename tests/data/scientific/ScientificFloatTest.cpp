/*
 * Checks the arithmetic, ordering, text form and conversions of ScientificFloat, a number kept as
 * a float prefix and an int power of ten. Results are normalized so that a nonzero prefix has a
 * magnitude from 1 up to, but not including, 10. A copy is a second handle on one mutable object,
 * so the tests tell equal values (==) apart from identity (SameObject). The two-argument
 * constructor takes ready parts and can refuse them, while the one-argument conversions split a
 * plain number themselves.
 */
#include "data/scientific/ScientificFloat.h"

#include "data/scientific/Extensions.h"
#include "support/LogCapture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace stompix {
namespace {

// Compares the stored parts, not the numeric value, so an unnormalized 10E+0 does not pass for
// 1E+1. The prefix check allows the few last-place units of EXPECT_FLOAT_EQ; the power must match
// exactly.
void ExpectValue(const ScientificFloat& v, float prefix, int power) {
    EXPECT_FLOAT_EQ(v.Prefix(), prefix) << v.ToString();
    EXPECT_EQ(v.Power(), power) << v.ToString();
}

TEST(ScientificFloat, ConstructorNormalizes) {
    ExpectValue(ScientificFloat(15.0f, 0), 1.5f, 1);
    // The shift is added to the given power: -250 moves two places to -2.5, and 1 + 2 = 3.
    ExpectValue(ScientificFloat(-250.0f, 1), -2.5f, 3);
    ExpectValue(ScientificFloat(0.01f, 0), 1.0f, -2); // an exact power of ten survives
    // Zero has one normal form, so the power 7 passed with it is dropped.
    ExpectValue(ScientificFloat(0.0f, 7), 0.0f, 0);
    ExpectValue(ScientificFloat(), 0.0f, 0);
    // The float logarithm of 99.99999 rounds up to 2; the prefix still lands in [1, 10).
    ExpectValue(ScientificFloat(99.99999f, 0), 9.999999f, 1);
}

TEST(ScientificFloat, PrefixBelowOneFails) {
    try {
        // Unlike the 0.01 accepted above, 0.5 is no exact power of ten, so the constructor refuses
        // it instead of shifting it up.
        ScientificFloat(0.5f, 0);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Prefix of a scientific expression should be higher than 1!");
    }
    EXPECT_THROW(ScientificFloat(std::numeric_limits<float>::infinity(), 0), std::invalid_argument);
}

TEST(ScientificFloat, ToStringShowsTheSignOfThePower) {
    EXPECT_EQ(ScientificFloat(1.5f, 3).ToString(), "1.5E+3");
    EXPECT_EQ(ScientificFloat(1.5f, -3).ToString(), "1.5E-3");
    EXPECT_EQ(ScientificFloat().ToString(), "0E+0");
}

TEST(ScientificFloat, AdditionFarApartReturnsTheGreaterOperandItself) {
    const ScientificFloat a(5.0f, 40);
    const ScientificFloat b(3.0f, 2);
    // At 38 powers apart the smaller operand cannot alter a float prefix of about seven digits.
    // The result is the greater operand's own object, so changing the sum through a setter would
    // change a as well.
    EXPECT_TRUE((a + b).SameObject(a));
    EXPECT_TRUE((b + a).SameObject(a));
    // At exactly 30 powers apart the sum is computed.
    const ScientificFloat c(3.0f, 10);
    // 40 - 10 = 30 is still inside the computed range. The sum is a new object even though adding
    // 1E-30 to the prefix 5 rounds back to 5.
    const ScientificFloat sum = a + ScientificFloat(1.0f, 10);
    EXPECT_FALSE(sum.SameObject(a));
    EXPECT_FALSE((ScientificFloat(5.0f, 40) + c).SameObject(c));
}

TEST(ScientificFloat, AdditionCarriesIntoThePower) {
    // 9 + 2 = 11 leaves the prefix range and is renormalized to 1.1 with power 1.
    const ScientificFloat sum = ScientificFloat(9.0f, 0) + ScientificFloat(2.0f, 0);
    EXPECT_EQ(sum, ScientificFloat(1.1f, 1));
    EXPECT_EQ(sum.ToString(), "1.1E+1");
    // The operands are brought to one power first: 5E+2 counts as 0.5E+3, and 5 + 0.5 = 5.5.
    ExpectValue(ScientificFloat(5.0f, 3) + ScientificFloat(5.0f, 2), 5.5f, 3);
    EXPECT_EQ(ScientificFloat(2.0f, 4) + ScientificFloat(-2.0f, 4), ScientificFloat::Zero());
}

TEST(ScientificFloat, SubtractionBelowOneTakesTheLowerPower) {
    // log10(0.5) = -0.30: the floor gives power -1 and prefix 5 (truncation would leave 0.5).
    ExpectValue(ScientificFloat(5.0f, 0) - ScientificFloat(4.5f, 0), 5.0f, -1);
    // 4.9 has no exact float: the difference is 0.0999999046, normalized in [1, 10).
    const ScientificFloat d = ScientificFloat(5.0f, 0) - ScientificFloat(4.9f, 0);
    // Rounding may leave this either at 1E-1 or just below it with power -2, so the test checks
    // the prefix range and the value, not exact parts.
    EXPECT_GE(d.Prefix(), 1.0f);
    EXPECT_LT(d.Prefix(), 10.0f);
    EXPECT_NEAR(Extensions::ToDouble(d), 0.1, 1e-7);
}

TEST(ScientificFloat, SubtractionFarApart) {
    const ScientificFloat big(5.0f, 40);
    const ScientificFloat small(3.0f, 2);
    EXPECT_TRUE((big - small).SameObject(big));
    // With the larger number on the right the result is its negation. That needs a new object,
    // because flipping the sign in place would change big.
    const ScientificFloat negated = small - big;
    EXPECT_FALSE(negated.SameObject(big));
    ExpectValue(negated, -5.0f, 40);
}

TEST(ScientificFloat, MultiplyAndDivide) {
    // 5 * 4 = 20 with power 3 + 2 = 5, normalized to 2 with power 6.
    ExpectValue(ScientificFloat(5.0f, 3) * ScientificFloat(4.0f, 2), 2.0f, 6);
    // 2 / 4 = 0.5 with power 3 becomes 5 with power 2, so a quotient below one is moved up and not
    // refused.
    ExpectValue(ScientificFloat(2.0f, 3) / ScientificFloat(4.0f, 0), 5.0f, 2);
    ExpectValue(ScientificFloat(3.0f, 0) / ScientificFloat(2.0f, -4), 1.5f, 4);
    EXPECT_EQ(ScientificFloat() * ScientificFloat(4.0f, 2), ScientificFloat::Zero());
    // A zero dividend wins over a zero divisor: 0 / 0 gives zero, and a nonzero dividend over zero
    // throws.
    EXPECT_EQ(ScientificFloat() / ScientificFloat(), ScientificFloat::Zero());
    EXPECT_THROW(ScientificFloat(1.0f, 0) / ScientificFloat(), std::domain_error);
    // A product just below a power of ten (9.999999 x 10) is normalized instead of failing.
    ExpectValue(ScientificFloat(9.999999f, 7) / ScientificFloat(1.0f, 0), 9.999999f, 7);
}

TEST(ScientificFloat, PowersSaturateInsteadOfWrapping) {
    // The sum of the powers is held at the int limit. If it wrapped, the product of two huge
    // numbers would become a tiny one.
    const ScientificFloat product = ScientificFloat::MaxValue() * ScientificFloat(5.0f, 10);
    EXPECT_EQ(product.Power(), std::numeric_limits<int>::max());
    const ScientificFloat tiny = ScientificFloat::MinValue() * ScientificFloat(1.0f, -10);
    EXPECT_EQ(tiny.Power(), std::numeric_limits<int>::min());
    // Dividing the largest value by a small one stays at the top power.
    EXPECT_GT((ScientificFloat::MaxValue() / ScientificFloat(2.0f, -5)).Power(), 2147483640);
}

TEST(ScientificFloat, Remainder) {
    ExpectValue(ScientificFloat(7.0f, 0) % ScientificFloat(2.0f, 0), 1.0f, 0);
    // 25 % 10 = 5, which comes back with power 0, not as 0.5E+1.
    ExpectValue(ScientificFloat(2.5f, 1) % ScientificFloat(1.0f, 1), 5.0f, 0);
    // A divisor larger than the dividend leaves the dividend.
    ExpectValue(ScientificFloat(3.0f, 0) % ScientificFloat(5.0f, 0), 3.0f, 0);
}

TEST(ScientificFloat, ComparisonAndEquality) {
    EXPECT_TRUE(ScientificFloat(-5.0f, 10) > ScientificFloat(3.0f, 2)); // powers first
    EXPECT_TRUE(ScientificFloat(3.0f, 2) < ScientificFloat(5.0f, 2));
    EXPECT_TRUE(ScientificFloat(5.0f, 2) >= ScientificFloat(5.0f, 2));
    EXPECT_TRUE(ScientificFloat(5.0f, 2) <= ScientificFloat(5.0f, 3));
    EXPECT_FALSE(ScientificFloat(5.0f, 2) < ScientificFloat(5.0f, 2));

    ScientificFloat zeroWithPower = ScientificFloat(1.0f, 5);
    // Equality with zero must hold whatever power was there before the prefix became zero.
    zeroWithPower.SetPrefix(0);
    EXPECT_EQ(zeroWithPower, ScientificFloat::Zero());
    EXPECT_TRUE(ScientificFloat::Null() == ScientificFloat::Null());
    // Null is a state of its own, not zero. Equality accepts it on either side, but ordering
    // against it throws.
    EXPECT_FALSE(ScientificFloat::Null() == ScientificFloat());
    EXPECT_TRUE(ScientificFloat() != ScientificFloat::Null());
    EXPECT_THROW((void)(ScientificFloat::Null() < ScientificFloat()), std::logic_error);

    const ScientificFloat a(2.0f, 1);
    const ScientificFloat b(3.0f, 1);
    // Max and Min hand back the chosen operand itself, so the result shares its later changes.
    EXPECT_TRUE(ScientificFloat::Max(a, b).SameObject(b));
    EXPECT_TRUE(ScientificFloat::Min(a, b).SameObject(a));
}

TEST(ScientificFloat, CopiesShareOneMutableObject) {
    ScientificFloat a(2.0f, 1);
    // Copy construction shares the object. The setter called on alias is therefore seen by a and
    // raises the event that was subscribed through a.
    ScientificFloat alias = a;
    int raised = 0;
    a.PropertyChanged().Subscribe([&] { ++raised; });
    alias.SetPower(4);
    EXPECT_EQ(a.Power(), 4);
    // Setting the value already held raises nothing, which keeps the count at 1.
    alias.SetPower(4);
    EXPECT_EQ(raised, 1);
    a.RaisePropertyChanged();
    EXPECT_EQ(raised, 2);
    // Clone gives an independent object: changing it neither touches a nor reaches the handlers
    // subscribed on a.
    ScientificFloat copy = a.Clone();
    copy.SetPower(9);
    EXPECT_EQ(a.Power(), 4);
    EXPECT_EQ(raised, 2);
}

TEST(ScientificFloat, ConversionsToBuiltInNumbers) {
    testsupport::LogCapture log;
    EXPECT_DOUBLE_EQ(static_cast<double>(ScientificFloat(1.5f, 3)), 1500.0);
    EXPECT_EQ(static_cast<uint64_t>(ScientificFloat(1.5f, 3)), 1500u);
    // A negative value goes through int64_t, so -1500 arrives as its two's complement, 2^64 -
    // 1500.
    EXPECT_EQ(static_cast<uint64_t>(ScientificFloat(-1.5f, 3)), static_cast<uint64_t>(int64_t{-1500}));
    EXPECT_TRUE(log.lines.empty());

    // 1E+400 is beyond double. The conversion gives 0 and logs a line; it neither returns infinity
    // nor throws.
    EXPECT_EQ(static_cast<double>(ScientificFloat(1.0f, 400)), 0.0);
    EXPECT_TRUE(log.Contains("1E+400 cannot be converted to double. Overflow"));
    // The limit is 2^64 - 1, about 1.8447E+19: 2E+19 overflows, while 1.5E+19 below still fits
    // although int64_t could not hold it.
    EXPECT_EQ(static_cast<uint64_t>(ScientificFloat(2.0f, 19)), 0u);
    EXPECT_TRUE(log.Contains("2E+19 cannot be converted to ulong. Overflow"));
    EXPECT_EQ(static_cast<uint64_t>(ScientificFloat(1.5f, 19)), 15000000000000000000u);
}

TEST(ScientificFloat, ImplicitConversionsScientify) {
    // The prefix is rounded to six decimals: 1.2345678 becomes 1.234568.
    ExpectValue(ScientificFloat(1234.5678f), 1.234568f, 3);
    ExpectValue(ScientificFloat(1234567), 1.234567f, 6);
    ExpectValue(ScientificFloat(int64_t{12345675}), 1.234568f, 7); // half away from zero
    ExpectValue(ScientificFloat(std::numeric_limits<uint64_t>::max()), 1.844674f, 19);
    ExpectValue(ScientificFloat(-2500), -2.5f, 3);
    // The conversion accepts the 0.5 that the two-argument constructor refuses, because it works
    // out the power itself.
    ExpectValue(ScientificFloat(0.5), 5.0f, -1);
    // 1e300 does not fit a float, so the number has to be split into prefix and power before it is
    // narrowed.
    ExpectValue(ScientificFloat(1e300), 1.0f, 300);
    EXPECT_EQ(ScientificFloat(0), ScientificFloat::Zero());
    // This literal rounds to the smallest subnormal float, and the conversion treats it as zero.
    EXPECT_EQ(ScientificFloat(1.0e-45f), ScientificFloat::Zero());
    EXPECT_THROW(ScientificFloat(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
}

} // namespace
} // namespace stompix
