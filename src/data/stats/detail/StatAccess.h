#pragma once
// Typed access by key, shared by the stat stores. `Store` provides a static Table().
#include "data/stats/BaseStat.h"
#include "data/stats/StatDictionary.h"
#include "data/stats/detail/StatBounds.h"

#include <string_view>

namespace stompix::detail {

template <class Store>
class StatAccess {
public:
    /// The value of the stat under `key` as T.
    template <class T>
    static StatResult<T> Get(std::string_view key) {
        return Store::Table().At(key).template Get<T>();
    }
    /// Writes the stat under `key` in memory (clamped by its kind).
    template <class T>
    static void Set(std::string_view key, const T& value) {
        (void)Store::Table().At(key).template Set<T>(value);
    }
    /// Bounds of an int (int32_t), float or long (int64_t) stat; CustomStatException for any
    /// other T, InvalidCastException for a stat of another class under the key.
    template <class T>
    static T GetMin(std::string_view key) {
        return Bound<T>(Store::Table().At(key), false);
    }
    template <class T>
    static T GetMax(std::string_view key) {
        return Bound<T>(Store::Table().At(key), true);
    }
};

} // namespace stompix::detail
