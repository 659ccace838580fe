/*
 * Converts between hex colour text and float channels. Parsing checks length and digits before it
 * touches the result; formatting clamps and rounds each channel to a byte.
 */
#include "platform/ui/HexColor.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    // The negative result lets the parser tell a bad character from the digit 0.
    return -1;
}
} // namespace

bool ParseHexColor(std::string_view text, Color& out) {
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    const size_t n = text.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) {
        return false;
    }
    int digits[8] = {};
    for (size_t i = 0; i < n; ++i) {
        digits[i] = HexDigit(text[i]);
        if (digits[i] < 0) {
            return false;
        }
    }
    // Alpha keeps this 1 when the text has three or six digits.
    float channels[4] = {1, 1, 1, 1};
    const bool shortForm = n <= 4;
    const size_t count = shortForm ? n : n / 2;
    for (size_t c = 0; c < count; ++c) {
        // A short digit stands for itself doubled: 8 gives 8 * 17 = 136, the same as "88".
        const int value = shortForm ? digits[c] * 17 : digits[2 * c] * 16 + digits[2 * c + 1];
        channels[c] = static_cast<float>(value) / 255.0f;
    }
    out = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

std::string ToHexColor(const Color& color) {
    static const char* kDigits = "0123456789ABCDEF";
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    std::string out = "#";
    // Tests the rounded byte, so alpha 0.999 becomes 255 and is left out.
    const int channels = byte(color.w) < 255 ? 4 : 3;
    for (int c = 0; c < channels; ++c) {
        const int b = byte(color[c]);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

} // namespace platform
