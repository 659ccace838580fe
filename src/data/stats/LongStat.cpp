/*
 * Prints a 64-bit stat and clamps new values before storing them.
 */
#include "data/stats/LongStat.h"

#include <algorithm>
#include <string>

namespace stompix {

std::string LongStat::ValueText() const {
    return std::to_string(_current);
}

bool LongStat::SetValue(const int64_t& value) {
    // With bounds 0 and 100, -5 gives 0 and 250 gives 100.
    const int64_t v = std::min(_max, std::max(_min, value));
    if (v == _current) {
        return false;
    }
    _current = v;
    return MarkChanged();
}

} // namespace stompix
