#pragma once
// A stat store without persistence: the same table and typed access as PlayerStats, kept only in
// memory. Every operation other than Initialize throws std::logic_error before Initialize.
#include "data/stats/BaseStat.h"
#include "data/stats/StatDictionary.h"
#include "data/stats/detail/StatBounds.h"
#include "foundation/VanLog.h"

#include <string_view>

namespace stompix {

class TempStats {
public:
    /// Keeps `stats` (not owned; it must outlive the store).
    static void Initialize(StatDictionary& stats);
    static bool IsInitialized();

    template <class T>
    static StatResult<T> Get(std::string_view key) {
        return Table().At(key).template Get<T>();
    }
    template <class T>
    static void Set(std::string_view key, const T& value) {
        (void)Table().At(key).template Set<T>(value);
    }
    template <class T>
    static T GetMin(std::string_view key) {
        return detail::Bound<T>(Table().At(key), false);
    }
    template <class T>
    static T GetMax(std::string_view key) {
        return detail::Bound<T>(Table().At(key), true);
    }

    /// Component "PlayerStats", threshold Info, like the persistent store's.
    static vantor::VanLog Log;

    /// Forgets the table (tests).
    static void Shutdown();

private:
    static StatDictionary& Table();
};

} // namespace stompix
