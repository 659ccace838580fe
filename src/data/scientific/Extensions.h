#pragma once
// Conversions, parsing, rounding and label text of the big-number type.
#include "data/format/NumberCulture.h"
#include "data/scientific/ScientificFloat.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace stompix {

class Extensions {
public:
    /// Zero for a magnitude up to 1.401298e-45; otherwise the value rounded to seven significant
    /// digits (half away from zero) and split into prefix and power: 1234.5678f -> 1.234568E+3.
    /// Throws std::invalid_argument for NaN and infinities.
    static ScientificFloat Scientify(float value);
    /// The same for a double, with the threshold 4.94e-324.
    static ScientificFloat Scientify(double value);
    /// The same for integers (exact digits before the rounding); zero gives Zero.
    static ScientificFloat Scientify(int64_t value);
    static ScientificFloat Scientify(uint64_t value);

    /// Reads a plain digit string: the first six characters as the prefix digits, the length as
    /// the size: "1234567" -> 1.23456E+6. A text that does not read as a number, or "0", gives
    /// Zero; digits that do not normalize (a leading zero) throw like the constructor.
    static ScientificFloat ParseScientificFloat(std::string_view text);
    /// Reads the ToString form back ("1.5E+3", "2e-4", case-insensitive; decimal separator of the
    /// current culture). A zero prefix with power 0 gives Zero. Throws std::invalid_argument when
    /// the text has no "e" or its parts are not numbers.
    static ScientificFloat ParseScientificFloatString(std::string_view text);

    /// value x a float drawn uniformly from [1 - min, max + 1] (the seeded random service).
    static ScientificFloat Random(const ScientificFloat& value, float min, float max);
    /// Rounds the prefix to min(digits, |power|) decimals (ties to even) on the object itself and
    /// returns it; a prefix rounded up to 10 is renormalized to 1 with the power raised by one.
    static ScientificFloat Round(const ScientificFloat& value, int digits);
    /// The same with rounding down.
    static ScientificFloat FloorToInt(const ScientificFloat& value, int digits);
    /// 10^power x prefix (infinite when it does not fit).
    static double ToDouble(const ScientificFloat& value);

    /// The label form: below power 3 the whole number with group separators ("n0"); otherwise the
    /// value within its group of thousands with up to `decimalPlaces` decimals and the group's
    /// suffix: 1.5E+3 -> "1.5k", 2.25E+7 -> "22.5m".
    static std::string Beautify(const ScientificFloat& value, int decimalPlaces,
                                const NumberCulture& culture = NumberCulture::Current());
    /// Suffix of the group power / 3: "", "k", "m", "b", "t", then "aa", "ab", ... "az", "ba", ...
    /// "zz"; groups past "zz" get more leading letters ("baa", ...). Negative groups give "".
    static std::string PresentationPostFix(int power);
};

} // namespace stompix
