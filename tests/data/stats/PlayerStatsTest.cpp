/*
 * Checks how typed stats are loaded, changed and saved. Initialize takes a table of stats and, for
 * each key, reads the stored preference or writes the default; Set then changes memory and marks
 * the stat dirty, and SaveDirtyStats writes the dirty stats in one transaction. Most tests look at
 * the result through Device(), a second connection to the same file, which sees committed data and
 * not what the store has pending. Reopen() followed by Init() plays an app restart.
 */
#include "data/stats/PlayerStats.h"

#include "data/stats/BoolStat.h"
#include "data/stats/CustomStatException.h"
#include "data/stats/DateStat.h"
#include "data/stats/DictStat.h"
#include "data/stats/FloatStat.h"
#include "data/stats/IntStat.h"
#include "data/stats/ListStat.h"
#include "data/stats/LongStat.h"
#include "data/stats/StatStoreFixture.h"
#include "data/stats/StringStat.h"
#include "foundation/VanLog.h"
#include "support/LogCapture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <sqlite3.h>

namespace stompix {
namespace {

using platform::PrefKind;

constexpr int kIntMax = std::numeric_limits<int32_t>::max();
using IntDict = ObservableDict<std::string, int>;

// Works for list and dictionary stats too, because they derive from StringStat and keep their
// contents as JSON text. For a stat of another kind the reference cast throws std::bad_cast.
std::string TextOf(const char* key) {
    return dynamic_cast<StringStat&>(PlayerStats::Stats().At(key)).Current();
}

// One stat of every kind the store persists.
void AddEveryKind(StatDictionary& stats) {
    stats.Emplace<IntStat>("coins", 0, kIntMax);
    stats.Emplace<IntStat>("league", -1, kIntMax);
    stats.Emplace<IntStat>("upgrade", 1, 20);
    stats.Emplace<FloatStat>("volume", 0.0f, 1.0f, 0.5f);
    // The bounds span the whole int64_t range, so clamping never alters a score; 7 is the starting
    // value.
    stats.Emplace<LongStat>("score", std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                            7);
    stats.Emplace<BoolStat>("sound", true);
    stats.Emplace<StringStat>("name", "Player");
    stats.Emplace<DateStat>("lastPlayed");
    // The default is a bare JSON array. It is stored in wrapped form, as {"_list":[1,2]}, and the
    // empty text below gives an empty dictionary.
    stats.Emplace<ListStat<int>>("unlocked", "[1,2]");
    stats.Emplace<DictStat<std::string, int>>("best", "");
}

class PlayerStatsTest : public testsupport::StatStoreTest {
protected:
    // Builds a new table on each call, so after a Reopen() a value that differs from its default
    // can have come from the file and nowhere else.
    void Init() {
        stats = std::make_unique<StatDictionary>();
        AddEveryKind(*stats);
        PlayerStats::Initialize(*stats);
    }
    std::unique_ptr<StatDictionary> stats;
};

TEST_F(PlayerStatsTest, FirstLaunchWritesEveryDefault) {
    Init();
    auto device = Device();
    // The kind is how a value is stored, not its C++ type: a date is stored as a Long of ticks,
    // and the list and the dictionary as String.
    const struct {
        const char* key;
        PrefKind kind;
    } expected[] = {{"coins", PrefKind::Int},       {"league", PrefKind::Int},
                    {"upgrade", PrefKind::Int},     {"volume", PrefKind::Float},
                    {"score", PrefKind::Long},      {"sound", PrefKind::Bool},
                    {"name", PrefKind::String},     {"lastPlayed", PrefKind::Long},
                    {"unlocked", PrefKind::String}, {"best", PrefKind::String}};
    for (const auto& e : expected) {
        EXPECT_EQ(device->KindOf(e.key), e.kind) << e.key;
        EXPECT_TRUE(PlayerStats::HasStat(e.key)) << e.key;
    }
    // The two-argument constructor starts at the minimum.
    EXPECT_EQ(device->GetInt("coins", 99), 0);
    // The second argument is the fallback for a missing key. It differs from the expected value,
    // so a default that was never written cannot pass unnoticed.
    EXPECT_EQ(device->GetInt("league", 99), -1);
    EXPECT_EQ(device->GetInt("upgrade", 99), 1);
    EXPECT_EQ(device->GetFloat("volume"), 0.5f);
    EXPECT_EQ(device->GetLong("score"), 7);
    EXPECT_TRUE(device->GetBool("sound"));
    EXPECT_EQ(device->GetString("name"), "Player");
    EXPECT_EQ(device->GetLong("lastPlayed", 99), 0);
    EXPECT_EQ(device->GetString("unlocked"), "{\"_list\":[1,2]}");
    EXPECT_EQ(device->GetString("best"), "{\"_keys\":[],\"_values\":[]}");
    EXPECT_FALSE(PlayerStats::HasStat("missing"));
}

TEST_F(PlayerStatsTest, SetClampsAndFiresChangedOnlyOnChange) {
    Init();
    BaseStat& upgrade = PlayerStats::Stats().At("upgrade");
    int changed = 0;
    upgrade.Changed.Subscribe([&] { ++changed; });

    // Set reports whether the clamped value differs from the current one: 25 becomes 20, which
    // differs from the starting 1.
    EXPECT_TRUE(upgrade.Set<int32_t>(25));
    EXPECT_EQ(PlayerStats::Get<int32_t>("upgrade"), 20);
    EXPECT_EQ(changed, 1);
    // The value is already 20, so Set returns false and Changed stays silent.
    EXPECT_FALSE(upgrade.Set<int32_t>(20));
    EXPECT_EQ(changed, 1);
    // -4 is raised to the minimum 1. That is a change from 20, so the event fires a second time.
    PlayerStats::Set<int32_t>("upgrade", -4);
    EXPECT_EQ(PlayerStats::Get<int32_t>("upgrade"), 1);
    EXPECT_EQ(changed, 2);

    PlayerStats::Set<float>("volume", 3.0f);
    EXPECT_EQ(PlayerStats::Get<float>("volume"), 1.0f);
    PlayerStats::Set<int64_t>("score", std::numeric_limits<int64_t>::min());
    EXPECT_EQ(PlayerStats::Get<int64_t>("score"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(PlayerStats::GetMin<int32_t>("upgrade"), 1);
    EXPECT_EQ(PlayerStats::GetMax<int32_t>("upgrade"), 20);
    EXPECT_EQ(PlayerStats::GetMax<float>("volume"), 1.0f);
}

TEST_F(PlayerStatsTest, StatsAreReadAndWrittenOnlyUnderTheirOwnType) {
    Init();
    EXPECT_THROW(PlayerStats::Get<int64_t>("coins"), InvalidCastException); // not a widening
    EXPECT_THROW(PlayerStats::Set<float>("coins", 5.0f), InvalidCastException);
    // A refused Set must leave no trace: the value is still the default, and the stat is not
    // marked for the next save.
    EXPECT_EQ(PlayerStats::Get<int32_t>("coins"), 0);
    EXPECT_FALSE(PlayerStats::Stats().At("coins").IsDirty());
    // The list is stored as text but cannot be read as a string, and in the next check the element
    // type has to match as well.
    EXPECT_THROW(PlayerStats::Get<std::string>("unlocked"), InvalidCastException);
    EXPECT_THROW(PlayerStats::Get<ObservableList<std::string>>("unlocked"), InvalidCastException);
    EXPECT_THROW(PlayerStats::GetMin<int64_t>("coins"), InvalidCastException);
    EXPECT_THROW(PlayerStats::GetMin<int32_t>("sound"), InvalidCastException);
    try {
        // Here the requested type does match the stat, but a string has no range. That is a
        // different error from the type mismatches above.
        PlayerStats::GetMax<std::string>("name");
        FAIL() << "no error";
    } catch (const CustomStatException& e) {
        EXPECT_STREQ(e.what(), "Given Type: string is NOT numerical");
    }
    EXPECT_THROW(PlayerStats::Get<int32_t>("missing"), std::out_of_range);
    EXPECT_THROW(PlayerStats::LoadValueFromStoredPrefs<double>("coins"), InvalidCastException);
}

TEST_F(PlayerStatsTest, StoredValuesLoadUnclampedAndTheNextSetClamps) {
    // Written before Init(), so that Initialize finds stored values and takes the loading path
    // instead of writing defaults.
    store->SetInt("upgrade", 50);
    store->SetFloat("volume", -2.0f);
    Init();
    EXPECT_EQ(PlayerStats::Get<int32_t>("upgrade"), 50);
    EXPECT_EQ(PlayerStats::Get<float>("volume"), -2.0f);
    // Loading is not a change. If it marked the stat dirty, the next pass would write back what it
    // had just read.
    EXPECT_FALSE(PlayerStats::Stats().At("upgrade").IsDirty());
    // 30 is clamped to 20. The loaded 50 gives the stat no wider range.
    PlayerStats::Set<int32_t>("upgrade", 30);
    EXPECT_EQ(PlayerStats::Get<int32_t>("upgrade"), 20);
}

TEST_F(PlayerStatsTest, WritesReachTheDeviceOnlyAtTheNextSavePass) {
    Init();
    for (int i = 1; i <= 1000; ++i) {
        PlayerStats::Set<int32_t>("coins", i);
    }
    PlayerStats::Set<std::string>("name", "Ada");
    // The thousand changes exist in memory; the file still has the default that Init() wrote.
    EXPECT_EQ(Device()->GetInt("coins", -1), 0);

    PlayerStats::SaveDirtyStats();
    EXPECT_EQ(Device()->GetInt("coins", -1), 1000);
    EXPECT_EQ(Device()->GetString("name"), "Ada");
    // The pass counts stats, not Set calls: one write for coins and one for name, both in a single
    // transaction. The default writes made by Init() are not part of the transaction count.
    EXPECT_EQ(PlayerStats::Counters().LastPassWrites, 2);
    EXPECT_EQ(PlayerStats::Counters().Transactions, 1);
    EXPECT_FALSE(PlayerStats::Stats().At("coins").IsDirty());

    PlayerStats::SaveDirtyStats(); // nothing dirty: no transaction
    EXPECT_EQ(PlayerStats::Counters().LastPassWrites, 0);
    EXPECT_EQ(PlayerStats::Counters().Transactions, 1);
}

TEST_F(PlayerStatsTest, ChangedAndChangedBackIsStillWritten) {
    Init();
    PlayerStats::Set<int32_t>("coins", 5);
    PlayerStats::Set<int32_t>("coins", 0);
    // Dirty is a flag set by a change, not a comparison with the stored value, so 0 to 5 and back
    // to 0 still costs one write.
    EXPECT_TRUE(PlayerStats::Stats().At("coins").IsDirty());
    PlayerStats::SaveDirtyStats();
    EXPECT_EQ(PlayerStats::Counters().LastPassWrites, 1);
    EXPECT_EQ(Device()->GetInt("coins", -1), 0);
}

TEST_F(PlayerStatsTest, PauseSavesResumeDoesNot) {
    Init();
    PlayerStats::Set<int32_t>("coins", 12);
    // The argument says whether the app is now paused, so false is a resume and must not save.
    PlayerStats::OnPauseStateChanged(false);
    EXPECT_EQ(Device()->GetInt("coins", -1), 0);
    PlayerStats::OnPauseStateChanged(true);
    EXPECT_EQ(Device()->GetInt("coins", -1), 12);
    PlayerStats::Set<int32_t>("coins", 13);
    // Quitting saves too. The 13 was set after the last pause and would otherwise be lost.
    PlayerStats::OnAppQuit();
    EXPECT_EQ(Device()->GetInt("coins", -1), 13);
}

TEST_F(PlayerStatsTest, RestartReadsBackEveryKind) {
    Init();
    // A leap day with a time of day, so both the calendar arithmetic and the seconds have to
    // survive the round trip.
    const DateTime played = DateTime::FromCivil(2024, 2, 29, 13, 45, 7);
    PlayerStats::Set<int32_t>("coins", 4321);
    PlayerStats::Set<int32_t>("league", 3);
    // 0.1 has no exact binary form. The exact comparison after the restart shows that the store
    // returns the very same float.
    PlayerStats::Set<float>("volume", 0.1f);
    PlayerStats::Set<int64_t>("score", std::numeric_limits<int64_t>::max());
    PlayerStats::Set<bool>("sound", false);
    // Non-ASCII UTF-8 bytes and embedded quotes check that text is stored as it is.
    PlayerStats::Set<std::string>("name", "Gr\xC3\xBC\xC3\x9F \"quoted\"");
    PlayerStats::Set<DateTime>("lastPlayed", played);
    // Get returns a reference to the live container, so Add changes the stat with no call to Set.
    // The container has to report the change itself, or the save pass below would skip it.
    PlayerStats::Get<ObservableList<int>>("unlocked").Add(9);
    auto& best = PlayerStats::Get<IntDict>("best");
    best.Add("arena", 3);
    best.Add("bridge", 1);
    const std::string listText = TextOf("unlocked");
    const std::string dictText = TextOf("best");
    EXPECT_EQ(listText, "{\"_list\":[1,2,9]}");
    EXPECT_EQ(dictText, "{\"_keys\":[\"arena\",\"bridge\"],\"_values\":[3,1]}");
    PlayerStats::SaveDirtyStats();

    // From here on the values come from the file: the store's state is dropped and the new table
    // starts from its defaults.
    Reopen();
    Init();
    EXPECT_EQ(PlayerStats::Get<int32_t>("coins"), 4321);
    EXPECT_EQ(PlayerStats::Get<int32_t>("league"), 3);
    EXPECT_EQ(PlayerStats::Get<float>("volume"), 0.1f);
    EXPECT_EQ(PlayerStats::Get<int64_t>("score"), std::numeric_limits<int64_t>::max());
    EXPECT_FALSE(PlayerStats::Get<bool>("sound"));
    EXPECT_EQ(PlayerStats::Get<std::string>("name"), "Gr\xC3\xBC\xC3\x9F \"quoted\"");
    EXPECT_EQ(PlayerStats::Get<DateTime>("lastPlayed"), played);
    EXPECT_EQ(PlayerStats::Get<ObservableList<int>>("unlocked").Items(), (std::vector<int>{1, 2, 9}));
    EXPECT_EQ(PlayerStats::Get<IntDict>("best").At("arena"), 3);
    // The container texts come back unchanged, and a pass with nothing changed writes nothing.
    EXPECT_EQ(TextOf("unlocked"), listText);
    EXPECT_EQ(TextOf("best"), dictText);
    // Parsing the stored containers fills them item by item, and that must not leave their stats
    // marked as changed.
    PlayerStats::SaveDirtyStats();
    EXPECT_EQ(PlayerStats::Counters().LastPassWrites, 0);
}

TEST_F(PlayerStatsTest, StoredValueOfTheWrongKindIsReportedOnceAndTheDefaultKept) {
    testsupport::LogCapture log;
    store->SetString("coins", "lots");
    // An int where list text is expected fails on its kind. The text stored for best has the right
    // kind, but its _keys is no array, so that one fails in parsing.
    store->SetInt("unlocked", 4);
    store->SetString("best", "{\"_keys\": 5}");
    Init();
    EXPECT_EQ(PlayerStats::Get<int32_t>("coins"), 0);
    EXPECT_EQ(PlayerStats::Get<ObservableList<int>>("unlocked").Count(), 2u);
    EXPECT_EQ(PlayerStats::Get<IntDict>("best").Count(), 0u);
    EXPECT_EQ(
        log.Count("PlayerStats: the stored value of \"coins\" has kind string, expected int; the stat keeps "
                  "its default"),
        1);
    EXPECT_EQ(log.Count("\"unlocked\""), 1);
    EXPECT_EQ(log.Count("\"best\" cannot be read as"), 1);

    // The default is written back in place of what could not be used.
    EXPECT_EQ(Device()->KindOf("coins"), PrefKind::Int);
    // No save pass has run yet, so Initialize itself wrote the replacement. This is why the second
    // Init() below has nothing left to report.
    EXPECT_EQ(Device()->GetInt("coins", -1), 0);
    EXPECT_EQ(Device()->KindOf("unlocked"), PrefKind::String);

    Init(); // a second load in the same run finds nothing to report
    EXPECT_EQ(log.Count("\"coins\""), 1);
}

TEST_F(PlayerStatsTest, AStoredValueSQLiteHoldsAsAnotherTypeIsNotCoercedButReplaced) {
    // Sends a row through the store first, so that the prefs table exists before raw SQL inserts
    // into it.
    store->SetInt("placeholder", 0);
    // Under the right kind, but not as the store writes it: text, a number past 32 bits, a real.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    // Each value is one that SQLite would convert without an error: 'abc' to 0, 4294967298 = 2^32
    // + 2 to 2 when cut to 32 bits, and 2.9 to 2.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES ('coins', 1, 'abc'), ('league', 1, 4294967298), "
                           "('upgrade', 1, 2.9)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    Reopen();
    testsupport::LogCapture log;
    Init();
    EXPECT_EQ(PlayerStats::Get<int32_t>("coins"), 0);
    EXPECT_EQ(PlayerStats::Get<int32_t>("league"), -1);
    EXPECT_EQ(PlayerStats::Get<int32_t>("upgrade"), 1);
    // The log settles the case of coins, where a coerced 'abc' would give 0, the same as the
    // default.
    EXPECT_EQ(log.Count("it reads as absent"), 3);
    auto device = Device();
    // The fallback 7 equals none of the defaults, so these checks show that proper integers have
    // replaced the three rows.
    EXPECT_EQ(device->GetInt("coins", 7), 0);
    EXPECT_EQ(device->GetInt("league", 7), -1);
    EXPECT_EQ(device->GetInt("upgrade", 7), 1);
}

TEST_F(PlayerStatsTest, DateStoredInPackedFormLoadsItsTicks) {
    const DateTime date = DateTime::FromCivil(2023, 7, 1);
    // Bit 62 lies above the largest tick count a date can have, so loading must mask it off to get
    // the date back. The OR is done on unsigned values to keep the sign out of it.
    store->SetLong("lastPlayed", static_cast<int64_t>(static_cast<uint64_t>(date.Ticks) | (1ull << 62)));
    Init();
    EXPECT_EQ(PlayerStats::Get<DateTime>("lastPlayed"), date);
    EXPECT_EQ(date.ToString(), "07/01/2023 00:00:00");
}

TEST_F(PlayerStatsTest, AFailedPassWritesNothingAndKeepsTheStatsDirty) {
    Init();
    PlayerStats::Set<int32_t>("coins", 70);
    PlayerStats::Set<bool>("sound", false);

    // Another connection holds the write lock, so the pass cannot write.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().string().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, not at the first write. Other connections
    // can then still read but cannot write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        testsupport::LogCapture log;
        PlayerStats::SaveDirtyStats();
        EXPECT_TRUE(log.Contains("PlayerStats: saving 2 changed stats failed"));
    }
    // Frees the lock, so that the second pass below can succeed.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The failed stats keep their flag, so a later pass writes them without another Set.
    EXPECT_TRUE(PlayerStats::Stats().At("coins").IsDirty());
    EXPECT_TRUE(Device()->GetBool("sound"));

    PlayerStats::SaveDirtyStats();
    // The retry needs nothing but a further pass. The fallback true on the next line makes a
    // missing sound fail the check.
    EXPECT_EQ(Device()->GetInt("coins"), 70);
    EXPECT_FALSE(Device()->GetBool("sound", true));
}

TEST_F(PlayerStatsTest, AWriteRefusedMidPassLeavesEveryStatOfThePassUnwritten) {
    Init();
    // ABORT fails only the statement, ROLLBACK ends the whole transaction under the store.
    for (const char* raise : {"ABORT", "ROLLBACK"}) {
        SCOPED_TRACE(raise);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        // The trigger refuses just the row for sound. The word ABORT or ROLLBACK goes into RAISE
        // as a bare SQL keyword, and the leading DROP lets a round replace a trigger left from
        // before.
        const std::string trigger =
            std::string("DROP TRIGGER IF EXISTS refuse; CREATE TRIGGER refuse BEFORE "
                        "INSERT ON prefs WHEN NEW.key = 'sound' BEGIN SELECT RAISE(") +
            raise + ", 'disk says no'); END";
        // Created over a separate connection, so the store meets the refusal in the middle of its
        // own transaction.
        ASSERT_EQ(sqlite3_exec(db, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        // Written in table order: coins before the refused sound, the name after it.
        PlayerStats::Set<int32_t>("coins", 70);
        PlayerStats::Set<bool>("sound", false);
        PlayerStats::Set<std::string>("name", "Ada");
        {
            testsupport::LogCapture log;
            PlayerStats::SaveDirtyStats();
            EXPECT_TRUE(log.Contains("PlayerStats: saving 3 changed stats failed"));
        }
        auto device = Device();
        // Coins was written before the refusal, so finding its old value proves that the write was
        // undone.
        EXPECT_EQ(device->GetInt("coins"), 0);
        EXPECT_TRUE(device->GetBool("sound"));
        // After RAISE(ROLLBACK) the transaction no longer exists. A pass that carried on would
        // commit the name on its own, outside any group, so this check matters most in the second
        // round.
        EXPECT_EQ(device->GetString("name"), "Player");
        EXPECT_TRUE(PlayerStats::Stats().At("coins").IsDirty());
        EXPECT_TRUE(PlayerStats::Stats().At("name").IsDirty());

        // With the trigger gone, the next pass meets no obstacle and must write the three stats
        // that were left dirty.
        ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        PlayerStats::SaveDirtyStats();
        device = Device();
        EXPECT_EQ(device->GetInt("coins"), 70);
        EXPECT_FALSE(device->GetBool("sound", true));
        EXPECT_EQ(device->GetString("name"), "Ada");
        // Back to the defaults for the next round.
        PlayerStats::Set<int32_t>("coins", 0);
        // The second round sets the same three values again. Without this reset those Set calls
        // would change nothing and leave nothing to save.
        PlayerStats::Set<bool>("sound", true);
        PlayerStats::Set<std::string>("name", "Player");
        PlayerStats::SaveDirtyStats();
    }
}

// A stat whose kind is Other, which matches none of the kinds the store can read or write.
class UnknownStat : public BaseStat {
public:
    StatType GetStatType() const override { return {StatKind::Other, typeid(UnknownStat), "UnknownStat"}; }
    std::string ValueText() const override { return ""; }
};

TEST_F(PlayerStatsTest, AStatKindTheStoreDoesNotKnowIsRefused) {
    StatDictionary table;
    table.Add("odd", std::make_unique<UnknownStat>());
    // With no stored value, Initialize tries to save the default and fails there. Storing a value
    // under the key sends the second attempt through loading, which refuses with its own message.
    EXPECT_THROW(PlayerStats::Initialize(table), InvalidCastException); // saving its default
    store->SetInt("odd", 1);
    try {
        PlayerStats::Initialize(table);
        FAIL() << "no error";
    } catch (const InvalidCastException& e) {
        EXPECT_STREQ(e.what(), "Wrong Type UnknownStat in default player data dictionary ");
    }
    // The table is local and is destroyed before the fixture's destructor runs, so PlayerStats has
    // to let go of it here.
    PlayerStats::Shutdown();
}

TEST_F(PlayerStatsTest, LoadAndSaveLinesAreDebugLinesOfThePlayerStatsLog) {
    testsupport::LogCapture log;
    // A debug line needs both this global switch and the log's own level. With the switch on and
    // the level at Info, the first Init() writes nothing.
    vantor::VanLog::IsDebugModeOn = true;
    Init(); // at the Info threshold nothing is written
    EXPECT_TRUE(log.lines.empty());

    PlayerStats::Log.DebugLevel = vantor::DebugLevels::Debug;
    PlayerStats::Set<int32_t>("coins", 5);
    PlayerStats::SaveDirtyStats();
    // The first Init() found an empty store and wrote defaults. This one finds stored values,
    // which is what produces the Loaded lines.
    Init();
    // The switch and the level are static and would stay on for later tests, so both are put back
    // before the checks.
    PlayerStats::Log.DebugLevel = vantor::DebugLevels::Info;
    vantor::VanLog::IsDebugModeOn = false;

    EXPECT_TRUE(log.Contains("[DEBUG] [PlayerStats] [SaveToStoredPrefs]: Value 5 with Key coins Saved"));
    EXPECT_TRUE(log.Contains("[DEBUG] [PlayerStats] [SaveTimerCoroutine]:  coins stat saved as int"));
    EXPECT_TRUE(log.Contains("[DEBUG] [PlayerStats] : Populating coins"));
    EXPECT_TRUE(
        log.Contains("[DEBUG] [PlayerStats] [PopulateFromStoredPrefs]: Value 5 with Key coins Loaded"));
    // The texts are matched exactly, and they differ by kind: "Key" for the int, "key" for the
    // long and the date.
    EXPECT_TRUE(
        log.Contains("[DEBUG] [PlayerStats] [PopulateFromStoredPrefs]: Value 7 with key score Loaded"));
    // The default date has zero ticks, which prints as the first day of year 1.
    EXPECT_TRUE(log.Contains("[DEBUG] [PlayerStats] [PopulateFromStoredPrefs]: Value 01/01/0001 00:00:00 "
                             "with key lastPlayed Loaded"));
}

TEST_F(PlayerStatsTest, EveryOperationNeedsInitialize) {
    // The fixture binds a store but leaves PlayerStats unbound until Init() is called, and this
    // test does not call it.
    EXPECT_FALSE(PlayerStats::IsInitialized());
    EXPECT_THROW(PlayerStats::HasStat("coins"), std::logic_error);
    EXPECT_THROW(PlayerStats::SaveDirtyStats(), std::logic_error);
}

TEST_F(PlayerStatsTest, TempStatsKeepValuesInMemoryOnly) {
    StatDictionary table;
    table.Emplace<IntStat>("combo", 0, 10);
    TempStats::Initialize(table);
    // TempStats clamps and checks types like the persistent stats, so 12 becomes 10, but the store
    // never receives the key.
    TempStats::Set<int32_t>("combo", 12);
    EXPECT_EQ(TempStats::Get<int32_t>("combo"), 10);
    EXPECT_EQ(TempStats::GetMax<int32_t>("combo"), 10);
    EXPECT_THROW(TempStats::Get<bool>("combo"), InvalidCastException);
    EXPECT_FALSE(store->HasKey("combo"));
}

} // namespace
} // namespace stompix
