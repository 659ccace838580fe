/*
 * Implements the text stat's write path, where only a differing text is stored and reaches
 * MarkChanged.
 */
#include "data/stats/StringStat.h"

namespace stompix {

bool StringStat::Reconstruct(const std::string&) {
    return true;
}

bool StringStat::SetValue(const std::string& value) {
    if (value == _current) {
        return false;
    }
    _current = value;
    return MarkChanged();
}

} // namespace stompix
