#pragma once
// Small numeric helpers.
#include <algorithm>

namespace stompix {

struct NumberExtensions {
    /// Clamps `value` to [min(edge1, edge2), max(edge1, edge2)]: the edges may come in either
    /// order, so Clamp(5, 10, 0) is 5 and Clamp(15, 10, 0) is 10.
    template <class T>
    static constexpr T Clamp(T value, T edge1, T edge2) {
        const T low = edge1 < edge2 ? edge1 : edge2;
        const T high = edge1 < edge2 ? edge2 : edge1;
        return value < low ? low : (high < value ? high : value);
    }
};

} // namespace stompix
