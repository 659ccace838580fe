/*
 * Converts ordinary numbers and text to ScientificFloat, rounds such values and makes their short
 * labels. Numbers go through DecimalDigits to FromDigits, which makes a seven-digit prefix and a
 * power; text goes through ReadFloat and ReadInt. Both paths end in the two-argument
 * ScientificFloat constructor, which normalizes the pair. The one-argument constructors call
 * Scientify in turn, so FromDigits must keep to the two-argument form or the calls would recurse
 * without end.
 */
#include "data/scientific/Extensions.h"

#include "data/format/detail/DecimalDigits.h"
#include "platform/compat/CharConv.h"
#include "platform/time/Random.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace stompix {

namespace {

using detail::DecimalDigits;

float Pow10f(int64_t n) {
    return static_cast<float>(std::pow(10.0, static_cast<double>(n)));
}

// The exponent form with six decimals ("E" format): seven significant digits, half away from zero.
ScientificFloat FromDigits(DecimalDigits digits) {
    if (digits.IsZero()) {
        return ScientificFloat::Zero();
    }
    digits.RoundSignificant(7);
    // The prefix is read back from text such as "1.234568", which gives the float nearest to those
    // digits without the error of dividing by a power of ten. The point is a plain '.' in every
    // culture, the form from_chars reads.
    std::string mantissa(1, digits.Digits[0]);
    if (digits.Digits.size() > 1) {
        mantissa += '.';
        mantissa += digits.Digits.substr(1);
    }
    float prefix = 0;
    compat::from_chars(mantissa.data(), mantissa.data() + mantissa.size(), prefix);
    return ScientificFloat(digits.Negative ? -prefix : prefix, digits.Exponent);
}

std::string_view Trim(std::string_view text) {
    // The cast matters: std::isspace is undefined for a negative char, which bytes above 127 can
    // be.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// Reads a whole text as a float in the current culture; false when it is not one number.
bool ReadFloat(std::string_view text, float& out) {
    std::string s(Trim(text));
    const std::string& sep = NumberCulture::Current().DecimalSeparator;
    // Just the first separator is replaced, so a second one stops the parser early and the end
    // check below rejects the text.
    if (sep != ".") {
        const size_t at = s.find(sep);
        if (at != std::string::npos) {
            s.replace(at, sep.size(), ".");
        }
    }
    // from_chars does not accept a leading plus, so it is removed here; ReadInt does the same for
    // exponents such as "+3".
    if (!s.empty() && s.front() == '+') {
        s.erase(0, 1);
    }
    if (s.empty()) {
        return false;
    }
    const auto r = compat::from_chars(s.data(), s.data() + s.size(), out);
    // Success needs the whole text to be used up, so "12x" fails. The finite check refuses "inf"
    // and "nan", which from_chars would accept.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

bool ReadInt(std::string_view text, int& out) {
    std::string s(Trim(text));
    if (!s.empty() && s.front() == '+') {
        s.erase(0, 1);
    }
    if (s.empty()) {
        return false;
    }
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Scales the prefix by 10^d, rounds it and scales it back. v shares its state with value, so the
// setters change the caller's object and returning value returns the result. Example: 1.26E+1 with
// two digits has d = 1; 12.6 rounds to 13 and the prefix becomes 1.3.
template <class Rounder>
ScientificFloat RoundPrefix(const ScientificFloat& value, int digits, Rounder round) {
    const int64_t power = value.Power();
    // For 1.26E+1 the first decimal of the prefix is the units digit, so capping d at the power
    // rounds to whole units at the finest. Holding the power in 64 bits lets the lowest int be
    // negated without overflow.
    const int64_t d = std::min<int64_t>(digits, power < 0 ? -power : power);
    // Past 38 decimals the scale leaves the float range; a float prefix has no digits there anyway.
    if (d < 38) {
        const float a = round(value.Prefix() * Pow10f(d));
        ScientificFloat v = value;
        v.SetPrefix(Pow10f(-d) * a);
        // At the top power there is no higher one to carry into, so the prefix is left as it is
        // there.
        if (std::fabs(v.Prefix()) >= 10 && v.Power() < std::numeric_limits<int>::max()) {
            // 9.996 rounded to two decimals is 10: keep the prefix normalized.
            v.SetPrefix(v.Prefix() / 10);
            v.SetPower(v.Power() + 1);
        }
    }
    return value;
}

} // namespace

ScientificFloat Extensions::Scientify(float value) {
    if (std::isnan(value) || std::isinf(value)) {
        throw std::invalid_argument("Scientify: not a finite number");
    }
    if (std::fabs(value) <= 1.401298e-45f) {
        return ScientificFloat::Zero();
    }
    // Widening a float to double is exact, so the digits are those of the float itself; the
    // rounding to seven then hides its binary tail, and 0.1f becomes 1E-1.
    return FromDigits(DecimalDigits::Exact(static_cast<double>(value)));
}

ScientificFloat Extensions::Scientify(double value) {
    if (std::isnan(value) || std::isinf(value)) {
        throw std::invalid_argument("Scientify: not a finite number");
    }
    if (std::fabs(value) <= 4.94e-324) {
        return ScientificFloat::Zero();
    }
    return FromDigits(DecimalDigits::Exact(value));
}

ScientificFloat Extensions::Scientify(int64_t value) {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also covers the lowest int64_t, whose magnitude, 2^63, does
    // not fit the signed type.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return FromDigits(DecimalDigits::Exact(magnitude, negative));
}

ScientificFloat Extensions::Scientify(uint64_t value) {
    return FromDigits(DecimalDigits::Exact(value, false));
}

// The text should be bare digits, because its length alone sets the power; characters past the
// sixth are counted but not read. "42" reads as 42, p = 1 and the power is 1, giving 4.2E+1. Empty
// text gives Zero through ReadFloat.
ScientificFloat Extensions::ParseScientificFloat(std::string_view text) {
    const int64_t length = static_cast<int64_t>(text.size());
    float a = 0;
    if (text == "0" || !ReadFloat(text.substr(0, std::min<size_t>(6, text.size())), a)) {
        return ScientificFloat::Zero();
    }
    const int64_t p = std::min<int64_t>(5, std::max<int64_t>(length - 1, 0));
    const int64_t power = std::min<int64_t>(length - 1, std::numeric_limits<int>::max());
    return ScientificFloat(a / Pow10f(p), static_cast<int>(power));
}

// Splits at the first 'e' and needs a valid number on both sides. The constructor normalizes the
// pair, so "15e2" becomes 1.5E+3, while "0e5" ends as zero with power 0.
ScientificFloat Extensions::ParseScientificFloatString(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const size_t e = lower.find('e');
    float prefix = 0;
    int power = 0;
    if (e == std::string::npos || !ReadFloat(std::string_view(lower).substr(0, e), prefix) ||
        !ReadInt(std::string_view(lower).substr(e + 1), power)) {
        throw std::invalid_argument("not a scientific number: " + std::string(text));
    }
    if (prefix == 0 && power == 0) {
        return ScientificFloat::Zero();
    }
    return ScientificFloat(prefix, power);
}

// min and max are relative deviations: 0.2 and 0.5 give a factor between 0.8 and 1.5.
ScientificFloat Extensions::Random(const ScientificFloat& value, float min, float max) {
    return value * ScientificFloat(platform::Random::Range(1 - min, max + 1));
}

ScientificFloat Extensions::Round(const ScientificFloat& value, int digits) {
    return RoundPrefix(value, digits, [](float x) { return std::nearbyint(x); });
}

ScientificFloat Extensions::FloorToInt(const ScientificFloat& value, int digits) {
    return RoundPrefix(value, digits, [](float x) { return std::floor(x); });
}

// Unlike the conversion operator to double, this neither logs an overflow nor replaces it with 0.
double Extensions::ToDouble(const ScientificFloat& value) {
    return std::pow(10.0, value.Power()) * static_cast<double>(value.Prefix());
}

std::string Extensions::Beautify(const ScientificFloat& value, int decimalPlaces,
                                 const NumberCulture& culture) {
    if (value.Power() < 3) {
        DecimalDigits d =
            DecimalDigits::Exact(std::pow(10.0, value.Power()) * static_cast<double>(value.Prefix()));
        // Grouping matters even below power 3: 9.996E+2 rounds to 1000, which takes a separator.
        d.RoundDecimals(0);
        return d.ToFixedText(culture, true);
    }
    // The remainder of the power places the value in its group: 2.25E+7 has remainder 1, so it
    // shows 22.5, and 7 / 3 = 2 selects "m". Rounding to thousandths removes the float's binary
    // noise, and it also means a label has three decimals at most, however many are requested.
    double v = std::pow(10.0, value.Power() % 3) * static_cast<double>(value.Prefix());
    v = std::nearbyint(v * 1000) / 1000;
    // A custom number format first takes the double to 15 significant digits, then cuts to the
    // requested decimals; both steps round half away from zero.
    DecimalDigits d = DecimalDigits::Exact(v);
    d.RoundSignificant(15);
    d.RoundDecimals(std::max(decimalPlaces, 0));
    return d.ToFixedText(culture, false) + PresentationPostFix(value.Power());
}

std::string Extensions::PresentationPostFix(int power) {
    const int q = power / 3;
    switch (q) {
    case 0:
        return "";
    case 1:
        return "k";
    case 2:
        return "m";
    case 3:
        return "b";
    case 4:
        return "t";
    default:
        break;
    }
    if (q < 0) {
        return "";
    }
    // Lettered groups start at power 15 with index 0, "aa". Power 93 has q = 31 and index 26: the
    // last letter is 'a' and lead is 1, giving "ba". The loop runs at least once, so there are two
    // letters or more; a single 'b' or 't' would collide with the named suffixes.
    const int index = q - 5;
    std::string text(1, static_cast<char>('a' + index % 26));
    // The leading letters count in base 26; up to "zz" this is one letter, as in "aa" ... "zz".
    int lead = index / 26;
    do {
        text.insert(text.begin(), static_cast<char>('a' + lead % 26));
        lead /= 26;
    } while (lead > 0);
    return text;
}

} // namespace stompix
