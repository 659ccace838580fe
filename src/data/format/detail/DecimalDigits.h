#pragma once
// Exact decimal digits of a binary number, with the half-away-from-zero rounding that number
// formats use for labels. Internal to the number formatting of the data library.
#include "data/format/NumberCulture.h"

#include <cstdint>
#include <string>

namespace stompix::detail {

struct DecimalDigits {
    bool Negative = false;
    /// Significant digits without leading or trailing zeros; empty for zero.
    std::string Digits;
    /// Power of ten of the first digit: the value is Digits[0].Digits[1..] x 10^Exponent.
    int Exponent = 0;

    /// The exact decimal expansion of a finite double (a float converts to double exactly).
    static DecimalDigits Exact(double value);
    /// The digits of an integer magnitude.
    static DecimalDigits Exact(uint64_t magnitude, bool negative);

    bool IsZero() const { return Digits.empty(); }
    /// Keeps `count` significant digits, a dropped part of one half or more rounding away from zero.
    void RoundSignificant(int count);
    /// Keeps `decimals` digits after the decimal point (negative: rounds to tens, hundreds, ...).
    void RoundDecimals(int decimals);

    /// The integer digits with the culture's group separators, then up to the kept decimals
    /// (trailing zeros dropped) behind its decimal separator. Zero never carries a sign.
    std::string ToFixedText(const NumberCulture& culture, bool grouped) const;

private:
    void Keep(int count);
    void Trim();
};

} // namespace stompix::detail
