/*
 * Prints an int stat and clamps new values before comparing, so with Max 10 held, setting 15
 * changes nothing.
 */
#include "data/stats/IntStat.h"

#include <string>

namespace stompix {

std::string IntStat::ValueText() const {
    return std::to_string(_current);
}

bool IntStat::SetValue(const int32_t& value) {
    int32_t v = value;
    if (v < _min) {
        v = _min;
    } else if (v > _max) {
        v = _max;
    }
    if (v == _current) {
        return false;
    }
    _current = v;
    return MarkChanged();
}

} // namespace stompix
