#pragma once
// Typed access to the bounds of the numeric stats, shared by the two stat stores.
#include "data/stats/BaseStat.h"
#include "data/stats/CustomStatException.h"
#include "data/stats/FloatStat.h"
#include "data/stats/IntStat.h"
#include "data/stats/InvalidCastException.h"
#include "data/stats/LongStat.h"

#include <cstdint>
#include <type_traits>

namespace stompix::detail {

template <class S>
S& StatAs(BaseStat& stat) {
    auto* typed = dynamic_cast<S*>(&stat);
    if (typed == nullptr) {
        throw InvalidCastException();
    }
    return *typed;
}

/// The bound of an int, float or long stat; CustomStatException for any other T, an invalid cast
/// for a stat of another class.
template <class T>
T Bound(BaseStat& stat, bool max) {
    if constexpr (std::is_same_v<T, int32_t>) {
        auto& s = StatAs<IntStat>(stat);
        return max ? s.Max() : s.Min();
    } else if constexpr (std::is_same_v<T, float>) {
        auto& s = StatAs<FloatStat>(stat);
        return max ? s.Max() : s.Min();
    } else if constexpr (std::is_same_v<T, int64_t>) {
        auto& s = StatAs<LongStat>(stat);
        return max ? s.Max() : s.Min();
    } else {
        (void)stat;
        (void)max;
        throw CustomStatException(StatTypeName<T>());
    }
}

} // namespace stompix::detail
