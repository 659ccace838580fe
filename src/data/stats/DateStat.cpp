/*
 * Clamps a written date to the bounds first, so two different out-of-range dates can count as
 * unchanged.
 */
#include "data/stats/DateStat.h"

#include <algorithm>

namespace stompix {

bool DateStat::SetValue(const DateTime& value) {
    const int64_t ticks = std::min(_max, std::max(_min, value.Ticks));
    if (ticks == _current) {
        return false;
    }
    _current = ticks;
    return MarkChanged();
}

} // namespace stompix
