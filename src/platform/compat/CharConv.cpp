/*
 * Converts floating-point numbers to and from text in the manner of <charconv>, on top of
 * snprintf, strtof and strtod. Writing builds a temporary string, through Shortest or a printf
 * pattern, which Copy moves to the caller's buffer only if all of it fits. For reading, Accepted
 * first measures how much of the input belongs to the number, and Parse hands just that piece to
 * the C library, which on its own accepts more forms.
 */
#include "platform/compat/CharConv.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace compat::printf_based {
namespace {

// Adds no terminating null. When the buffer is too short nothing is written and the returned
// pointer is `last`.
std::to_chars_result Copy(char* first, char* last, const std::string& text) {
    if (static_cast<size_t>(last - first) < text.size()) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// The first call only measures. The second needs the + 1 because snprintf also writes a null,
// which lands on the string's own terminator. A failed measurement counts as length 0.
std::string Printf(const char* format, int precision, double value) {
    const int length = std::snprintf(nullptr, 0, format, precision, value);
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, precision, value);
    return text;
}

// The shortest decimal that reads back as `value`, as the standard's plain to_chars writes it:
// fixed or scientific notation, whichever is shorter (fixed on a tie).
template <class T>
std::string Shortest(T value) {
    // NaN has to leave here: it equals nothing, so the round-trip test below could never succeed.
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    const std::string sign = std::signbit(value) ? "-" : "";
    const double magnitude = std::fabs(static_cast<double>(value));
    if (magnitude == 0) {
        return sign + "0";
    }
    // Nine significant digits identify every float and seventeen every double, so the loop ends
    // with text that reads back exactly.
    constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    std::string scientific;
    for (int digits = 1; digits <= kMaxDigits; ++digits) {
        scientific = Printf("%.*e", digits - 1, magnitude);
        // A float is read back with strtof, since rounding to double first and then to float can
        // land on a neighbour.
        const T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(scientific.c_str(), nullptr))
                                                  : static_cast<T>(std::strtod(scientific.c_str(), nullptr));
        if (back == static_cast<T>(magnitude)) {
            break;
        }
    }
    // "d.ddde+XX": split into the significant digits and the decimal exponent.
    const size_t e = scientific.find('e');
    std::string digits = scientific.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    // atoi starts after the 'e' and takes the sign along: "1.2e-04" gives digits "12", exponent -4
    // and count 2.
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    const int count = static_cast<int>(digits.size());

    std::string fixed;
    if (exponent >= count - 1) {
        // An integer: of the representations this long, the standard picks the closest, which
        // is the exact value (not the shortest digits padded with zeros).
        fixed = Printf("%.*f", 0, magnitude);
    } else if (exponent < 0) {
        // For 0.00012 the exponent -4 puts three zeros between the point and "12".
        fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else {
        // 12.5 has digits "125" and exponent 1, so the point goes after the second digit.
        fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<size_t>(exponent + 1));
    }
    std::string sci = digits.substr(0, 1);
    if (count > 1) {
        sci += "." + digits.substr(1);
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    sci += exp;
    // 0.00012 and 1.2e-04 both take seven characters, so fixed wins; 100000 loses to 1e+05 by six
    // to five. The sign would lengthen both alike, so it stays out of the comparison.
    return sign + (sci.size() < fixed.size() ? sci : fixed);
}

// `word` must be in lower case, since only the input is folded. The end is checked before each
// read because the input need not be null-terminated.
bool Starts(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p) {
        if (p == last || std::tolower(static_cast<unsigned char>(*p)) != *word) {
            return false;
        }
    }
    return true;
}

// The length of the longest prefix of [first, last) that the standard's general or scientific
// from_chars accepts, or 0.
size_t Accepted(const char* first, const char* last, std::chars_format format) {
    const char* p = first;
    if (p != last && *p == '-') {
        ++p;
    }
    // The longer word goes first; testing "inf" before it would stop "infinity" after three
    // characters.
    if (Starts(p, last, "infinity")) {
        return static_cast<size_t>(p + 8 - first);
    }
    if (Starts(p, last, "inf")) {
        return static_cast<size_t>(p + 3 - first);
    }
    if (Starts(p, last, "nan")) {
        const char* q = p + 3;
        // A bracketed suffix counts only when closed: "nan(1)" is taken whole, "nan(1" only as
        // "nan".
        if (q != last && *q == '(') {
            const char* r = q + 1;
            while (r != last && (std::isalnum(static_cast<unsigned char>(*r)) || *r == '_')) {
                ++r;
            }
            if (r != last && *r == ')') {
                q = r + 1;
            }
        }
        return static_cast<size_t>(q - first);
    }
    // A leading '+' or space finds no digit here and yields 0, although strtod would accept both.
    const char* digitsStart = p;
    while (p != last && std::isdigit(static_cast<unsigned char>(*p))) {
        ++p;
    }
    bool any = p != digitsStart;
    // Digits on one side of the point are enough: "5." and ".5" pass, a lone "." does not.
    if (p != last && *p == '.') {
        const char* fraction = ++p;
        while (p != last && std::isdigit(static_cast<unsigned char>(*p))) {
            ++p;
        }
        any = any || p != fraction;
        if (!any) {
            return 0;
        }
    }
    if (!any) {
        return 0;
    }
    // An exponent needs digits: in general format "1e+" has length 1, while scientific rejects it.
    // Fixed stops before the 'e', so "1e5" reads as 1.
    const bool allowExponent = format != std::chars_format::fixed;
    if (allowExponent && p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) {
            ++q;
        }
        const char* expDigits = q;
        while (q != last && std::isdigit(static_cast<unsigned char>(*q))) {
            ++q;
        }
        if (q != expDigits) {
            p = q;
        } else if (format == std::chars_format::scientific) {
            return 0;
        }
    } else if (format == std::chars_format::scientific) {
        return 0;
    }
    return static_cast<size_t>(p - first);
}

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value, std::chars_format format) {
    const size_t length = Accepted(first, last, format);
    if (length == 0) {
        return {first, std::errc::invalid_argument};
    }
    // The C functions need a terminating null, and the copy also keeps them from reading past the
    // accepted prefix.
    const std::string text(first, length);
    // strtof and strtod set errno on a range error but do not clear it on success.
    errno = 0;
    char* end = nullptr;
    const T parsed = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text.c_str(), &end))
                                                : static_cast<T>(std::strtod(text.c_str(), &end));
    // Overflow such as "1e999" leaves `value` untouched, yet the pointer still moves past the
    // number. ERANGE with a nonzero finite result is a subnormal and is kept; a literal "inf" does
    // not raise it.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) {
        return {first + length, std::errc::result_out_of_range};
    }
    value = parsed;
    return {first + length, std::errc()};
}

} // namespace

std::to_chars_result to_chars(char* first, char* last, double value) {
    return Copy(first, last, Shortest(value));
}

std::to_chars_result to_chars(char* first, char* last, float value) {
    return Copy(first, last, Shortest(value));
}

std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format,
                              int precision) {
    // A negative precision counts as 6, the default printf uses too.
    if (precision < 0) {
        precision = 6;
    }
    const char* pattern = format == std::chars_format::scientific ? "%.*e"
                          : format == std::chars_format::fixed    ? "%.*f"
                                                                  : "%.*g";
    return Copy(first, last, Printf(pattern, precision, value));
}

std::from_chars_result from_chars(const char* first, const char* last, double& value,
                                  std::chars_format format) {
    return Parse(first, last, value, format);
}

std::from_chars_result from_chars(const char* first, const char* last, float& value,
                                  std::chars_format format) {
    return Parse(first, last, value, format);
}

} // namespace compat::printf_based
