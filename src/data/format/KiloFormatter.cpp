#include "data/format/KiloFormatter.h"

#include <algorithm>

namespace stompix {

namespace {

// Formats a magnitude; the sign is handled here so that the smallest integers, whose magnitude
// has no signed form of the same width, still get a defined label.
std::string Format(uint64_t magnitude, bool negative, const NumberCulture& culture) {
    std::string text;
    if (magnitude > 9999) {
        uint64_t divisor = 1000;
        const char* suffix = "K";
        if (magnitude >= 1000000000000ull) {
            divisor = 1000000000000ull;
            suffix = "T";
        } else if (magnitude >= 1000000000ull) {
            divisor = 1000000000ull;
            suffix = "B";
        } else if (magnitude >= 1000000ull) {
            divisor = 1000000ull;
            suffix = "M";
        }
        // One decimal, cut: integer division by a tenth of the divisor is floor(x / d * 10) / 10.
        const uint64_t tenths = magnitude / (divisor / 10);
        if (negative) {
            text.push_back('-');
        }
        text += std::to_string(tenths / 10);
        if (tenths % 10 != 0) {
            text += culture.DecimalSeparator;
            text += static_cast<char>('0' + tenths % 10);
        }
        text += suffix;
    } else {
        text = culture.FormatGrouped(magnitude, negative);
    }
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

uint64_t Magnitude(int64_t num) {
    return num < 0 ? 0 - static_cast<uint64_t>(num) : static_cast<uint64_t>(num);
}

} // namespace

std::string KiloFormatter::KiloFormat(int num, const NumberCulture& culture) {
    return Format(Magnitude(num), num < 0, culture);
}

std::string KiloFormatter::KiloFormat(int64_t num, const NumberCulture& culture) {
    return Format(Magnitude(num), num < 0, culture);
}

} // namespace stompix
