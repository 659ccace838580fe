#pragma once
// The persistent stat store. The game hands it its table of stats once (Initialize); from then on
// values are read and written by key in memory, and only the stats that changed reach the stored
// preferences, in one transaction per save pass: every 15 s of real time, when the app is paused
// and when it quits. A crash in the middle of a pass leaves the old or the new values of that
// pass, never a mix.
//
// Loading takes stored values as they are (bounds apply from the next Set). A stored value of the
// wrong kind under a known key (written by hand or by an older build), one the stored preferences
// cannot read as its kind, or container text that cannot be read, is reported once as an engine
// warning; the stat keeps its default, which is written back in place of the unusable value.
//
// Every operation other than Initialize throws std::logic_error before Initialize. An unknown key
// throws std::out_of_range; a type other than the stat's own throws InvalidCastException. Main
// thread only.
#include "data/stats/BaseStat.h"
#include "data/stats/StatDictionary.h"
#include "data/stats/detail/StatAccess.h"
#include "foundation/VanLog.h"
#include "platform/prefs/Prefs.h"
#include "platform/routine/Routine.h"
#include "platform/scene/StaticState.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace stompix {

class PlayerStats : public detail::StatAccess<PlayerStats> {
public:
    /// Seconds of real time between two periodic save passes.
    static constexpr int SaveIntervalSeconds = 15;

    /// What the save passes have done since Initialize (for measurement).
    struct SaveCounters {
        int64_t Passes = 0;       // save passes run (with or without dirty stats)
        int64_t Transactions = 0; // passes that committed a transaction
        int64_t Writes = 0;       // values written since (not counting the defaults Initialize wrote)
        int LastPassWrites = 0;   // values written by the latest pass
    };

    /// Keeps `stats` (not owned; it must outlive the store), loads every key the stored
    /// preferences hold and writes the default of every other key, all in one transaction. With a
    /// running engine it then starts the periodic save on the keyed routine runner (its first pass
    /// runs on the next frame) and puts a keep-alive object "PlayerStats" in place that saves on
    /// pause and quit. The stored preferences are those bound to platform::Prefs. Calling it again
    /// replaces the table; the periodic save keeps running.
    static void Initialize(StatDictionary& stats);
    static bool IsInitialized();
    /// The table handed to Initialize.
    static StatDictionary& Stats();

    /// Whether the table holds `key` (not whether the device holds a value).
    static bool HasStat(std::string_view key);
    // Get<T>, Set<T>, GetMin<T> and GetMax<T> by key come from StatAccess; a Set reaches the
    // device only with the next save pass.

    /// One save pass: writes every dirty stat, in table order, in one transaction, then clears
    /// their dirty flags. When the transaction fails nothing is written and the stats stay dirty
    /// for the next pass.
    static void SaveDirtyStats();
    /// Same as SaveDirtyStats.
    static void OnAppQuit();
    /// SaveDirtyStats when `isPaused`; nothing on resume.
    static void OnPauseStateChanged(bool isPaused);

    /// Loads one key from the stored preferences into its stat (see the class comment); false
    /// when the stored value could not be used and the stat kept its default.
    static bool PopulateFromStoredPrefs(std::string_view key);
    /// Writes one key's value with the stored kind of `type`; true when written.
    static bool SaveToStoredPrefs(std::string_view key, const StatType& type);
    /// The stored value under `key` for T = int32_t, float, std::string, bool or int64_t (the
    /// type's default when absent or of another kind); InvalidCastException for any other T.
    template <class T>
    static T LoadValueFromStoredPrefs(std::string_view key) {
        platform::PrefsStore& store = platform::Prefs::Store();
        if constexpr (std::is_same_v<T, int32_t>) {
            return store.GetInt(key);
        } else if constexpr (std::is_same_v<T, float>) {
            return store.GetFloat(key);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return store.GetString(key);
        } else if constexpr (std::is_same_v<T, bool>) {
            return store.GetBool(key);
        } else if constexpr (std::is_same_v<T, int64_t>) {
            return store.GetLong(key);
        } else {
            throw InvalidCastException();
        }
    }

    /// The periodic save: a pass at once, then one every `waitTime` seconds of real time, forever.
    static platform::Routine SavePlayerStatsCoroutine(int waitTime);

    /// The key of the periodic save on the keyed routine runner (its default key).
    static const std::string& SaveRoutineKey();

    static const SaveCounters& Counters();
    /// Forgets the table, stops the periodic save and clears the counters and the set of reported
    /// keys (with the rest of the process-wide state, tests).
    static void Shutdown();

    /// Component "PlayerStats", threshold Info: the load and save lines are debug lines and never
    /// written at that threshold.
    static vantor::VanLog Log;

private:
    friend class detail::StatAccess<PlayerStats>;
    static StatDictionary& Table();

    static inline const bool _staticReset = platform::StaticState::Register("PlayerStats", &Shutdown);
};

} // namespace stompix
