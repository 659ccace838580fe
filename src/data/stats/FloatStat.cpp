/*
 * Formats a float stat for log lines and handles its writes, clamping first and comparing
 * afterwards.
 */
#include "data/stats/FloatStat.h"

#include "platform/compat/CharConv.h"

#include <cmath>
#include <limits>
#include <string>

namespace stompix {

std::string FloatStat::ValueText() const {
    char buffer[32];
    const auto r = compat::to_chars(buffer, buffer + sizeof buffer, _current);
    return std::string(buffer, r.ptr);
}

bool FloatStat::SetValue(const float& value) {
    float v = value;
    if (v < _min) {
        v = _min;
    } else if (v > _max) {
        v = _max;
    }
    // With a maximum of 10 already held, writing 12 clamps to 10 and returns false.
    if (std::fabs(v - _current) < std::numeric_limits<float>::denorm_min()) {
        return false;
    }
    _current = v;
    return MarkChanged();
}

} // namespace stompix
