#pragma once
// Whole-number arithmetic on values of the player record that stops at the ends of the 32-bit
// range instead of wrapping. Stored values may lie outside a stat's bounds (a hand-edited record,
// an older build), and a balance at its cap must stay at the cap, not wrap to a negative one.
#include <cmath>
#include <cstdint>
#include <limits>

namespace stompix {

/// `value` held to the 32-bit range.
constexpr int32_t Saturate(int64_t value) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value < lo ? lo : (value > hi ? hi : value));
}

/// a + b, held to the 32-bit range (b up to the 32-bit range, so the sum fits in 64 bits).
constexpr int32_t SaturatingAdd(int32_t a, int32_t b) {
    return Saturate(static_cast<int64_t>(a) + b);
}

/// `value` truncated toward zero and held to the 32-bit range; NaN gives 0.
inline int32_t SaturatingTruncate(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

} // namespace stompix
