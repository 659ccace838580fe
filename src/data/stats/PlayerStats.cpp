/*
 * Loads a table of stats from the preferences store and writes changed ones back in batches.
 * Initialize must come first: it points the shared state at the caller's table, then restores each
 * stat from the store or writes its default there. From then on a save pass collects the stats
 * flagged dirty, writes them in one transaction and clears their flags once it has committed.
 * Passes are started by a repeating routine, by a pause and by quitting. Shutdown itself runs no
 * save pass, so pending changes need one before it.
 */
#include "data/stats/PlayerStats.h"

#include "data/stats/BoolStat.h"
#include "data/stats/DateStat.h"
#include "data/stats/FloatStat.h"
#include "data/stats/IntStat.h"
#include "data/stats/LongStat.h"
#include "data/stats/PlayerStatsHost.h"
#include "data/stats/StringStat.h"
#include "foundation/CoroutineController.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace stompix {

namespace {

using detail::StatAs;
using platform::PrefKind;

struct State {
    // Not owned: the caller's table must outlive its use here, until Shutdown or the next
    // Initialize. Null means not initialized.
    StatDictionary* stats = nullptr;
    PlayerStats::SaveCounters counters;
    // Keys already warned about; Shutdown empties it, Initialize does not.
    std::set<std::string, std::less<>> reported;
    platform::Ref<PlayerStatsHost> host;
};

// Built on first use, so it does not depend on the initialization order of globals in other files.
State& S() {
    static State state;
    return state;
}

platform::PrefsStore& Store() {
    return platform::Prefs::Store();
}

// A stored value that cannot be used is reported once per key and run; the stat keeps its default.
void ReportUnusable(std::string_view key, const std::string& why) {
    auto& reported = S().reported;
    if (reported.find(key) != reported.end()) {
        return;
    }
    reported.emplace(key);
    platform::Log::Warning("PlayerStats: the stored value of \"" + std::string(key) + "\" " + why +
                           "; the stat keeps its default");
}

// True when the stored kind under `key` is `expected`; otherwise reports it.
bool StoredKindIs(std::string_view key, PrefKind expected) {
    const std::optional<PrefKind> kind = Store().KindOf(key);
    // A missing key yields an empty optional, which equals no kind, so it is reported as "none".
    if (kind == expected) {
        return true;
    }
    ReportUnusable(key, std::string("has kind ") + (kind ? platform::ToString(*kind) : "none") +
                            ", expected " + platform::ToString(expected));
    return false;
}

// lowerKey only changes the wording of the line; the tick-based and 64-bit kinds pass true.
void LogLoaded(const std::string& value, std::string_view key, bool lowerKey) {
    PlayerStats::Log.Debug("Value " + value + (lowerKey ? " with key " : " with Key ") + std::string(key) +
                               " Loaded",
                           "PopulateFromStoredPrefs");
}

void LogSaved(const std::string& value, std::string_view key) {
    PlayerStats::Log.Debug("Value " + value + " with Key " + std::string(key) + " Saved",
                           "SaveToStoredPrefs");
}

// Picks the store's setter from T at compile time. The counter goes up before the store answers,
// so failed writes count too until SaveDirtyStats takes them back.
template <class T>
bool Write(std::string_view key, const T& value) {
    ++S().counters.Writes;
    if constexpr (std::is_same_v<T, int32_t>) {
        return Store().SetInt(key, value);
    } else if constexpr (std::is_same_v<T, float>) {
        return Store().SetFloat(key, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Store().SetString(key, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return Store().SetBool(key, value);
    } else {
        // Stops compilation for any other type instead of letting it convert silently to a 64-bit
        // integer.
        static_assert(std::is_same_v<T, int64_t>);
        return Store().SetLong(key, value);
    }
}

} // namespace

vantor::VanLog PlayerStats::Log("PlayerStats", vantor::DebugLevels::Info);

// Must equal the key the runner gives the routine, which is started without naming one; otherwise
// the running checks and the stop in Shutdown would miss it.
const std::string& PlayerStats::SaveRoutineKey() {
    static const std::string key = "PlayerStats<SavePlayerStatsCoroutine(int)>";
    return key;
}

StatDictionary& PlayerStats::Table() {
    if (S().stats == nullptr) {
        throw std::logic_error("PlayerStats: used before Initialize");
    }
    return *S().stats;
}

bool PlayerStats::IsInitialized() {
    return S().stats != nullptr;
}
StatDictionary& PlayerStats::Stats() {
    return Table();
}
bool PlayerStats::HasStat(std::string_view key) {
    return Table().ContainsKey(key);
}
const PlayerStats::SaveCounters& PlayerStats::Counters() {
    return S().counters;
}

// May be called again with another table: the old host object is destroyed first, and the save
// routine is left alone if it already runs, since each pass looks the table up anew.
void PlayerStats::Initialize(StatDictionary& stats) {
    if (S().host) {
        platform::GameObject::Destroy(&S().host->gameObject());
        S().host = {};
    }
    // Set before the loop because the load and save helpers reach the stats through Table(), which
    // throws while this is null.
    S().stats = &stats;
    S().counters = {};

    // First launch writes every default; all of them, and nothing else, in one transaction.
    std::vector<size_t> defaulted;
    {
        platform::PrefsStore::Transaction transaction(Store());
        for (size_t i = 0; i < stats.Count(); ++i) {
            const std::string& key = stats.KeyAt(i);
            // A value that cannot be used is replaced by the default as a missing one is.
            if (!Store().HasKey(key) || !PopulateFromStoredPrefs(key)) {
                SaveToStoredPrefs(key, stats.StatAt(i).GetStatType());
                // Remembered by index, because the flags can only be settled once the outcome of
                // the commit is known.
                defaulted.push_back(i);
            }
        }
        if (!transaction.Commit()) {
            // The defaults did not reach the device: the next save pass writes them.
            for (size_t i : defaulted) {
                stats.StatAt(i).SetIsDirty(true);
            }
        }
    }
    // Cleared a second time so that the defaults written above do not show up in the save
    // counters.
    S().counters = {};

    // Without an engine there is neither a host object nor a routine, and saving is left to direct
    // calls.
    if (platform::Engine::Current() != nullptr) {
        // Pause and quit saves come from a keep-alive object of our own; the periodic save runs on
        // the keyed routine runner under its default key.
        platform::GameObject* object = platform::GameObject::Create("PlayerStats");
        platform::GameObject::DontDestroyOnLoad(object);
        S().host = platform::Ref<PlayerStatsHost>(object->AddComponent<PlayerStatsHost>());
        if (!vantor::CoroutineController::IsCoroutineRunning(SaveRoutineKey())) {
            vantor::CoroutineController::StartCoroutine(SavePlayerStatsCoroutine(SaveIntervalSeconds));
        }
    }
}

void PlayerStats::Shutdown() {
    if (platform::Engine::Current() != nullptr) {
        if (S().host) {
            platform::GameObject::Destroy(&S().host->gameObject());
        }
        if (vantor::CoroutineController::IsCoroutineRunning(SaveRoutineKey())) {
            vantor::CoroutineController::StopCoroutine(SaveRoutineKey());
        }
    }
    S().host = {};
    S().stats = nullptr;
    S().counters = {};
    S().reported.clear();
}

// Returns false when the stored value is unusable, leaving the stat untouched so that Initialize
// can write its default. Values go in through Restore or Reconstruct, which skip clamping and
// raise no event, so loading does not make a stat dirty.
bool PlayerStats::PopulateFromStoredPrefs(std::string_view key) {
    BaseStat& stat = Table().At(key);
    const StatType type = stat.GetStatType();
    PlayerStats::Log.Debug("Populating " + std::string(key));
    switch (type.Kind) {
    case StatKind::Int:
        if (!StoredKindIs(key, PrefKind::Int)) {
            return false;
        }
        StatAs<IntStat>(stat).Restore(LoadValueFromStoredPrefs<int32_t>(key));
        LogLoaded(stat.ValueText(), key, false);
        return true;
    case StatKind::Float:
        if (!StoredKindIs(key, PrefKind::Float)) {
            return false;
        }
        StatAs<FloatStat>(stat).Restore(LoadValueFromStoredPrefs<float>(key));
        LogLoaded(stat.ValueText(), key, false);
        return true;
    case StatKind::String:
        if (!StoredKindIs(key, PrefKind::String)) {
            return false;
        }
        StatAs<StringStat>(stat).Restore(LoadValueFromStoredPrefs<std::string>(key));
        LogLoaded(stat.ValueText(), key, false);
        return true;
    case StatKind::ObservableList:
    case StatKind::ObservableDict:
    case StatKind::ObservableModel:
        if (!StoredKindIs(key, PrefKind::String)) {
            return false;
        }
        // The stored kind is only known to be text here; parsing can still fail, and then the stat
        // keeps its previous contents.
        if (!StatAs<StringStat>(stat).Reconstruct(LoadValueFromStoredPrefs<std::string>(key))) {
            ReportUnusable(key, "cannot be read as " + type.Name);
            return false;
        }
        LogLoaded(stat.ValueText(), key, false);
        return true;
    case StatKind::Bool:
        if (!StoredKindIs(key, PrefKind::Bool)) {
            return false;
        }
        StatAs<BoolStat>(stat).Restore(LoadValueFromStoredPrefs<bool>(key));
        LogLoaded(stat.ValueText(), key, false);
        return true;
    case StatKind::Long:
        if (!StoredKindIs(key, PrefKind::Long)) {
            return false;
        }
        StatAs<LongStat>(stat).Restore(LoadValueFromStoredPrefs<int64_t>(key));
        LogLoaded(stat.ValueText(), key, true);
        return true;
    case StatKind::Date: {
        if (!StoredKindIs(key, PrefKind::Long)) {
            return false;
        }
        const int64_t stored = LoadValueFromStoredPrefs<int64_t>(key);
        // Plain ticks are tried first. A packed value with a non-zero kind cannot be mistaken for
        // them: kind 1 adds 2^62, about 4.61E18, which is above MaxTicks at about 3.16E18, and
        // kinds 2 and 3 set the sign bit, making the number negative. With kind 0 both forms are
        // the same number.
        std::optional<DateTime> date = DateTime::FromTicks(stored);
        if (!date) {
            PlayerStats::Log.Debug("Incoming value was saved as Binary");
            date = DateTime::FromBinary(stored);
        }
        if (!date) {
            ReportUnusable(key, "is not a date (" + std::to_string(stored) + ")");
            return false;
        }
        StatAs<DateStat>(stat).Restore(date->Ticks);
        LogLoaded(date->ToString(), key, true);
        return true;
    }
    case StatKind::Other:
        break;
    }
    throw InvalidCastException("Wrong Type " + type.Name + " in default player data dictionary ");
}

// Writes one stat in the form PopulateFromStoredPrefs expects back and returns whether the store
// took it. The dirty flag is left to the caller, since a write inside a transaction is not final
// until the commit.
bool PlayerStats::SaveToStoredPrefs(std::string_view key, const StatType& type) {
    BaseStat& stat = Table().At(key);
    bool written = false;
    switch (type.Kind) {
    case StatKind::Int:
        written = Write(key, stat.Get<int32_t>());
        LogSaved(stat.ValueText(), key);
        return written;
    case StatKind::Float:
        written = Write(key, stat.Get<float>());
        LogSaved(stat.ValueText(), key);
        return written;
    case StatKind::String:
        written = Write(key, stat.Get<std::string>());
        LogSaved(stat.ValueText(), key);
        return written;
    case StatKind::Bool:
        written = Write(key, stat.Get<bool>());
        LogSaved(stat.ValueText(), key);
        return written;
    case StatKind::Long:
        written = Write(key, stat.Get<int64_t>());
        LogSaved(stat.ValueText(), key);
        return written;
    case StatKind::ObservableList:
    case StatKind::ObservableDict:
    case StatKind::ObservableModel:
        // Read through Current() because list and dictionary stats reject Get<std::string> in
        // ValidateType.
        if (auto* text = dynamic_cast<StringStat*>(&stat)) {
            return Write(key, text->Current());
        }
        return true;
    case StatKind::Date:
    case StatKind::Other:
        break;
    }
    // Dates are stored as a 64-bit tick count, the same kind the loader checks for.
    if (stat.GetStatType().Kind == StatKind::Date) {
        const DateTime date = stat.Get<DateTime>();
        written = Write(key, date.Ticks);
        LogSaved(date.ToString(), key);
        return written;
    }
    throw InvalidCastException();
}

void PlayerStats::SaveDirtyStats() {
    StatDictionary& stats = Table();
    SaveCounters& counters = S().counters;
    ++counters.Passes;
    // Reset up front, so an empty or failed pass reports 0 writes.
    counters.LastPassWrites = 0;

    std::vector<size_t> dirty;
    for (size_t i = 0; i < stats.Count(); ++i) {
        if (stats.StatAt(i).IsDirty()) {
            dirty.push_back(i);
        }
    }
    // With nothing changed, the periodic pass ends before opening a transaction.
    if (dirty.empty()) {
        return;
    }

    platform::PrefsStore::Transaction transaction(Store());
    const int64_t writesBefore = counters.Writes;
    bool written = true;
    for (size_t i : dirty) {
        // The save call stands left of && so that it runs for each dirty stat even after an
        // earlier one failed.
        written = SaveToStoredPrefs(stats.KeyAt(i), stats.StatAt(i).GetStatType()) && written;
    }
    // After a failed write the commit is not attempted. The flags are still set at this point,
    // which is what makes the next pass retry the whole batch.
    if (!written || !transaction.Commit()) {
        // Takes back the writes of this pass: if the count was 12 and 3 were tried, it returns to
        // 12.
        counters.Writes = writesBefore;
        platform::Log::Warning("PlayerStats: saving " + std::to_string(dirty.size()) +
                               " changed stats failed; they are saved with the next pass");
        return; // the transaction rolls back as it goes out of scope
    }
    ++counters.Transactions;
    counters.LastPassWrites = static_cast<int>(counters.Writes - writesBefore);
    // Flags are cleared only after the commit, as clearing them earlier would lose the changes if
    // it failed. Clearing raises no Changed event.
    for (size_t i : dirty) {
        BaseStat& stat = stats.StatAt(i);
        stat.SetIsDirty(false);
        PlayerStats::Log.Debug(" " + stats.KeyAt(i) + " stat saved as " + stat.GetStatType().Name,
                               "SaveTimerCoroutine");
    }
}

void PlayerStats::OnAppQuit() {
    SaveDirtyStats();
}

// Only entering the pause saves; resuming does nothing.
void PlayerStats::OnPauseStateChanged(bool isPaused) {
    if (isPaused) {
        SaveDirtyStats();
    }
}

// Saves first and waits afterwards, for as long as the routine is kept running. The wait uses real
// time, so a changed time scale does not stretch or stop the interval.
platform::Routine PlayerStats::SavePlayerStatsCoroutine(int waitTime) {
    while (true) {
        // Table() throws when no table is set, so such a round is skipped and the loop goes on.
        if (IsInitialized()) {
            SaveDirtyStats();
        }
        co_await platform::WaitForSecondsRealtime{static_cast<float>(waitTime)};
    }
}

} // namespace stompix
