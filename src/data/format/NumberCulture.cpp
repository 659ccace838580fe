/*
 * Holds the single process-wide culture that formatting uses by default, and writes integers with
 * that culture's separators. The signed overload only splits off the sign and leaves the text to
 * the unsigned one.
 */
#include "data/format/NumberCulture.h"

#include <utility>

namespace stompix {

namespace {
NumberCulture& CurrentSlot() {
    static NumberCulture culture;
    return culture;
}
} // namespace

const NumberCulture& NumberCulture::Current() {
    return CurrentSlot();
}

void NumberCulture::SetCurrent(NumberCulture culture) {
    // Assigns into the one static object, so a reference obtained earlier from Current() shows the
    // new culture too.
    CurrentSlot() = std::move(culture);
}

const NumberCulture& NumberCulture::Invariant() {
    static const NumberCulture invariant{"", ",", ".", "-"};
    return invariant;
}

std::string NumberCulture::FormatGrouped(int64_t value) const {
    // The magnitude is taken in unsigned arithmetic: -INT64_MIN has no signed form.
    const bool negative = value < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return FormatGrouped(magnitude, negative);
}

std::string NumberCulture::FormatGrouped(uint64_t magnitude, bool negative) const {
    const std::string digits = std::to_string(magnitude);
    std::string out;
    if (negative && magnitude != 0) {
        out += NegativeSign;
    }
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // n - i digits are still to be written: 1234567 has n = 7, so separators go before i = 1
        // and i = 4.
        if (i > 0 && (n - i) % 3 == 0) {
            out += GroupSeparator;
        }
        out += digits[i];
    }
    return out;
}

} // namespace stompix
