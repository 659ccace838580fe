/*
 * Turns a number into its exact decimal digits plus a power of ten, rounds on that digit text and
 * writes it out as a label. A value comes from Exact, may then be rounded in place, and is read by
 * ToFixedText. Digits is kept free of outer zeros, so an empty Digits stands for zero.
 */
#include "data/format/detail/DecimalDigits.h"

#include "platform/compat/CharConv.h"

#include <cmath>
#include <cstdlib>

namespace stompix::detail {

DecimalDigits DecimalDigits::Exact(double value) {
    DecimalDigits d;
    // NaN and the infinities also end up as zero here and print as "0".
    if (value == 0 || !std::isfinite(value)) {
        return d;
    }
    d.Negative = value < 0;
    // 800 digits cover the longest exact expansion of a double (767 significant digits).
    char buffer[900];
    // The digits are those of the stored binary value: the double 0.15 lies just below 0.15, so
    // one decimal gives 0.1.
    const auto result = compat::to_chars(buffer, buffer + sizeof(buffer), std::fabs(value),
                                         std::chars_format::scientific, 800);
    const std::string text(buffer, result.ptr);
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            d.Digits += text[i];
        }
    }
    d.Exponent = std::atoi(text.c_str() + e + 1);
    d.Trim();
    return d;
}

DecimalDigits DecimalDigits::Exact(uint64_t magnitude, bool negative) {
    DecimalDigits d;
    if (magnitude == 0) {
        return d;
    }
    d.Negative = negative;
    d.Digits = std::to_string(magnitude);
    d.Exponent = static_cast<int>(d.Digits.size()) - 1;
    d.Trim();
    return d;
}

void DecimalDigits::Trim() {
    while (!Digits.empty() && Digits.back() == '0') {
        Digits.pop_back();
    }
    size_t lead = 0;
    while (lead < Digits.size() && Digits[lead] == '0') {
        ++lead;
    }
    Digits.erase(0, lead);
    // Each leading zero dropped moves the first digit one place down; trailing zeros leave
    // Exponent alone.
    Exponent -= static_cast<int>(lead);
}

void DecimalDigits::Keep(int count) {
    if (Digits.empty() || count >= static_cast<int>(Digits.size())) {
        return;
    }
    // The value is below a tenth of the rounding unit: 0.04 to 0 decimals gives count -1, hence
    // zero.
    if (count < 0) {
        Digits.clear();
        return;
    }
    // A count of 0 is valid: 0.5 to 0 decimals keeps nothing, then carries into a new "1".
    const bool up = Digits[static_cast<size_t>(count)] >= '5';
    Digits.resize(static_cast<size_t>(count));
    if (up) {
        int i = count - 1;
        while (i >= 0 && Digits[static_cast<size_t>(i)] == '9') {
            Digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++Digits[static_cast<size_t>(i)];
        } else {
            // Every kept digit was 9: 9.99 to one decimal goes "99", "00", "100" with Exponent 1,
            // trimmed to "1", which is 10.
            Digits.insert(Digits.begin(), '1');
            ++Exponent;
        }
    }
    Trim();
}

void DecimalDigits::RoundSignificant(int count) {
    Keep(count);
}

void DecimalDigits::RoundDecimals(int decimals) {
    if (!Digits.empty()) {
        Keep(Exponent + 1 + decimals);
    }
}

std::string DecimalDigits::ToFixedText(const NumberCulture& culture, bool grouped) const {
    if (Digits.empty()) {
        return "0";
    }
    std::string integer;
    std::string fraction;
    const int n = static_cast<int>(Digits.size());
    if (Exponent < 0) {
        integer = "0";
        fraction.assign(static_cast<size_t>(-Exponent - 1), '0');
        fraction += Digits;
    } else {
        for (int i = 0; i <= Exponent; ++i) {
            // Puts back trimmed zeros: 1500 is held as "15" with Exponent 3.
            integer += i < n ? Digits[static_cast<size_t>(i)] : '0';
        }
        if (n > Exponent + 1) {
            fraction = Digits.substr(static_cast<size_t>(Exponent + 1));
        }
    }
    std::string out;
    if (Negative) {
        out += culture.NegativeSign;
    }
    const size_t len = integer.size();
    for (size_t i = 0; i < len; ++i) {
        if (grouped && i > 0 && (len - i) % 3 == 0) {
            out += culture.GroupSeparator;
        }
        out += integer[i];
    }
    if (!fraction.empty()) {
        out += culture.DecimalSeparator;
        out += fraction;
    }
    return out;
}

} // namespace stompix::detail
