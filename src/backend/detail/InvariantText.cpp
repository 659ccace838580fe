/*
 * Converts numbers to and from text without consulting the process locale, and rounds doubles to
 * 32-bit integers. The formatters settle NaN and infinities first, then write digits into a stack
 * buffer and capitalize the exponent mark. The parsers trim, drop one leading plus, and accept the
 * text only if the conversion consumes all of it.
 */
#include "backend/detail/InvariantText.h"

#include "platform/compat/CharConv.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace vantor::detail {

namespace {

std::string_view Trim(std::string_view text) {
    // The cast matters: std::isspace is undefined for negative char values, which bytes above 127
    // can be.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// "1e+20" -> "1E+20", as the protocol's other side writes exponents.
std::string UpperExponent(std::string text) {
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

} // namespace

std::string FormatFloat(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    char buffer[64];
    // Seven significant digits turn 12345678 into "1.234568E+07". to_chars writes no terminator,
    // so the string ends at result.ptr.
    auto result = compat::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    return UpperExponent(std::string(buffer, result.ptr));
}

std::string FormatDouble(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    char buffer[64];
    auto result = compat::to_chars(buffer, buffer + sizeof buffer, value);
    return UpperExponent(std::string(buffer, result.ptr));
}

int32_t RoundHalfEven(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double rounded = std::nearbyint(value); // the default rounding mode is to nearest, ties to even
    // Clamping comes before the cast because converting an out-of-range double to int32_t is
    // undefined; infinities are caught here too.
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(rounded);
}

std::optional<int32_t> ParseInt32(std::string_view text) {
    text = Trim(text);
    // from_chars takes a minus but no plus, so the plus is removed by hand; without the inner
    // check "+-5" would read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // " +12 " gives 12, while "12.5" stops at the point and is refused; overflow arrives as an
    // error code.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<float> ParseFloat(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    float value = 0;
    auto [end, error] = compat::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace vantor::detail
