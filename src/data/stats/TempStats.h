#pragma once
// A stat store without persistence: the same table and typed access as PlayerStats, kept only in
// memory. Every operation other than Initialize throws std::logic_error before Initialize.
#include "data/stats/BaseStat.h"
#include "data/stats/StatDictionary.h"
#include "data/stats/detail/StatAccess.h"
#include "foundation/VanLog.h"
#include "platform/scene/StaticState.h"

#include <string_view>

namespace stompix {

class TempStats : public detail::StatAccess<TempStats> {
public:
    /// Keeps `stats` (not owned; it must outlive the store).
    static void Initialize(StatDictionary& stats);
    static bool IsInitialized();

    /// Component "PlayerStats", threshold Info, like the persistent store's.
    static vantor::VanLog Log;

    /// Forgets the table (with the rest of the process-wide state, tests).
    static void Shutdown();

private:
    friend class detail::StatAccess<TempStats>;
    static StatDictionary& Table();

    static inline const bool _staticReset = platform::StaticState::Register("TempStats", &Shutdown);
};

} // namespace stompix
