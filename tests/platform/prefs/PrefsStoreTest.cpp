/*
 * Exercises a typed key-value store that lives in one SQLite file, mostly through the store's own
 * calls and sometimes through a raw SQLite connection or a look at the file's bytes. The usual
 * path is to open a store on the fixture's file, write, let the store go, then open the same path
 * again to see what reached the disk. Other tests damage, lock or protect the file first. They
 * then check which way the store goes: set the file aside and start anew, or leave it untouched
 * and hold values in memory. Log capture has to begin before the open under test, because the
 * expected messages may come from opening itself.
 */
#include "platform/prefs/PrefsStore.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using platform::PrefKind;
using platform::PrefsStore;

namespace {

// gtest constructs the fixture anew for each test, so no test sees another one's file. The helpers
// all work on the same path in _dir, which is what makes a second Open() a reopen.
class PrefsStoreTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return _dir / PrefsStore::FileName; }
    // Each call gives a separate store on the same path. Called while an earlier store is still
    // alive, it acts as a second user of the file, so a test that means a reopen must drop the
    // first store before.
    std::unique_ptr<PrefsStore> Open() { return PrefsStore::Open(File()); }

    // Matches on the start of the name only: rfind with position 0 can succeed nowhere else. The
    // order of the result is unspecified, as directory_iterator promises none, so callers index it
    // only after checking that there is exactly one.
    std::vector<std::filesystem::path> AsideFiles() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(_dir.Path())) {
            if (entry.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    // Binary mode keeps the bytes as they are for exact comparison. A file that can't be opened
    // gives an empty string and no error. Only the named file is read, not a write-ahead log that
    // may lie beside it.
    static std::string ReadAll(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    testsupport::TempDir _dir;
};

// Runs `sql` on `file` through a connection of its own.
void Sql(const std::filesystem::path& file, const char* sql) {
    // sqlite3_open creates a missing file, which the broken-file cases use to build their
    // databases. A failed ASSERT here leaves only this helper, and the calling test carries on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // The error text is null on success, hence the guard in the message. It belongs to SQLite's
    // allocator, so sqlite3_free releases it, and that accepts null.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Runs `body` in a child process as someone the test's files are not made for: the user nobody
// when the tests run as root (who passes every permission check), the same user otherwise. The
// child's exit code comes back; one that takes longer than 20 s is stopped and counts as hung (-1).
int RunAsStranger(const std::function<int()>& body) {
    // Output still buffered at the fork would exist in both processes and could be printed twice,
    // so it is flushed first.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first: once the user id has been given up, the process may no longer
        // change its group. Exit code 100 stays apart from the 0, 1 and 2 that the bodies return.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(100);
        }
        // SIGALRM ends the process by default, so a hung child does not exit normally and the
        // parent reports -1. _exit skips the exit handlers and static destructors inherited from
        // the test program, which belong to the parent.
        alarm(20);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Death by any signal gives -1, so a crash in the child looks the same as a hang here.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Compares floats by representation, because == can't: -0.0f equals 0.0f, and a NaN doesn't equal
// itself.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

const std::string LongKey(10000, 'k');
// The literal is split before the "e" because a hex escape takes every hex digit that follows;
// joined up, \x9F and e would be read as one escape.
const std::string Unicode = "Gr\xC3\xBC\xC3\x9F"
                            "e \xE2\x9C\x93 \xF0\x9F\x98\x80 \xE6\x97\xA5\xE6\x9C\xAC";
// The explicit length keeps the part after the NUL. Built from the pointer alone, the string would
// end after "a".
const std::string WithNul("a\0b", 3);

// Every value survives the write, and a close and reopen, exactly.
void WriteExtremes(PrefsStore& s) {
    ASSERT_TRUE(s.SetInt("intMin", std::numeric_limits<int32_t>::min()));
    ASSERT_TRUE(s.SetInt("intMax", std::numeric_limits<int32_t>::max()));
    ASSERT_TRUE(s.SetInt("intZero", 0));
    ASSERT_TRUE(s.SetLong("longMin", std::numeric_limits<int64_t>::min()));
    // This value shows a detour through double: 2^63 - 1 has no exact double and would round to
    // 2^63.
    ASSERT_TRUE(s.SetLong("longMax", std::numeric_limits<int64_t>::max()));
    ASSERT_TRUE(s.SetLong("longTicks", 638400000000000000LL));
    ASSERT_TRUE(s.SetBool("boolTrue", true));
    ASSERT_TRUE(s.SetBool("boolFalse", false));
    ASSERT_TRUE(s.SetFloat("floatMax", std::numeric_limits<float>::max()));
    ASSERT_TRUE(s.SetFloat("floatDenorm", std::numeric_limits<float>::denorm_min()));
    ASSERT_TRUE(s.SetFloat("floatNegZero", -0.0f));
    ASSERT_TRUE(s.SetFloat("floatInf", std::numeric_limits<float>::infinity()));
    ASSERT_TRUE(s.SetFloat("floatNegInf", -std::numeric_limits<float>::infinity()));
    // SQLite turns a NaN bound as a double into NULL, so this value does not survive by simply
    // being bound like the other floats.
    ASSERT_TRUE(s.SetFloat("floatNaN", std::numeric_limits<float>::quiet_NaN()));
    ASSERT_TRUE(s.SetFloat("floatTenth", 0.1f));
    ASSERT_TRUE(s.SetString("stringEmpty", ""));
    ASSERT_TRUE(s.SetString("stringUnicode", Unicode));
    ASSERT_TRUE(s.SetString("stringNul", WithNul));
    ASSERT_TRUE(s.SetString(LongKey, std::string(100000, 'v')));
    ASSERT_TRUE(s.SetInt(Unicode, 7));
    // The empty string is a key like any other, not a sign for "no key".
    ASSERT_TRUE(s.SetInt("", 11));
    // Pasted into a statement's text, this key would end the literal early. It comes back intact
    // only if keys are handled as data.
    ASSERT_TRUE(s.SetString("quote'); DROP TABLE prefs; --", "x"));
}

// Runs on the store that wrote the values and again on a reopened one. Where the stored value
// could pass for a usual default, the call gives a different default: intZero asks with 5 and
// boolFalse with true, so a lost key can't look like a success.
void CheckExtremes(const PrefsStore& s) {
    EXPECT_EQ(s.GetInt("intMin"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(s.GetInt("intMax"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(s.GetInt("intZero", 5), 0);
    EXPECT_EQ(s.GetLong("longMin"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(s.GetLong("longMax"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(s.GetLong("longTicks"), 638400000000000000LL);
    EXPECT_TRUE(s.GetBool("boolTrue"));
    EXPECT_FALSE(s.GetBool("boolFalse", true));
    EXPECT_EQ(s.GetFloat("floatMax"), std::numeric_limits<float>::max());
    EXPECT_EQ(s.GetFloat("floatDenorm"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(Bits(s.GetFloat("floatNegZero", 1.0f)), Bits(-0.0f));
    EXPECT_EQ(s.GetFloat("floatInf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.GetFloat("floatNegInf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Bits(s.GetFloat("floatNaN")), Bits(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(s.GetFloat("floatTenth"), 0.1f);
    // An empty string must count as present. The default passed on the next read would show if it
    // were taken for an absent value.
    EXPECT_TRUE(s.HasKey("stringEmpty"));
    EXPECT_EQ(s.GetString("stringEmpty", "default"), "");
    EXPECT_EQ(s.GetString("stringUnicode"), Unicode);
    EXPECT_EQ(s.GetString("stringNul"), WithNul);
    EXPECT_EQ(s.GetString(LongKey), std::string(100000, 'v'));
    EXPECT_EQ(s.GetInt(Unicode), 7);
    EXPECT_EQ(s.GetInt(""), 11);
    EXPECT_EQ(s.GetString("quote'); DROP TABLE prefs; --"), "x");
    EXPECT_EQ(s.KindOf("longMax"), PrefKind::Long);
    EXPECT_EQ(s.KindOf("boolFalse"), PrefKind::Bool);
}

} // namespace

// The inner block destroys the first store, so the second check reads what the file holds. The
// capture spans both opens, and neither may log anything.
TEST_F(PrefsStoreTest, EveryKindRoundTripsAtItsExtremesAcrossReopen) {
    testsupport::LogCapture log;
    {
        auto store = Open();
        ASSERT_TRUE(store->IsPersistent());
        WriteExtremes(*store);
        CheckExtremes(*store);
    }
    auto reopened = Open();
    CheckExtremes(*reopened);
    EXPECT_TRUE(reopened->SetAsideFile().empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(PrefsStoreTest, AbsentKeysAndOtherKindsGiveTheDefault) {
    auto store = Open();
    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->KindOf("missing"), std::nullopt);
    EXPECT_EQ(store->GetInt("missing", -3), -3);
    EXPECT_EQ(store->GetString("missing", "none"), "none");

    // A key holds one kind: the last write decides it, reads of other kinds see the default.
    store->SetInt("k", 5);
    // 1 << 40 doesn't fit an int, so a read as int that narrowed the value would give 0 instead of
    // the default -1.
    store->SetLong("k", 1LL << 40);
    EXPECT_EQ(store->KindOf("k"), PrefKind::Long);
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetLong("k"), 1LL << 40);
    // Kinds don't convert even where the value would fit: a stored true reads as the default -1
    // through GetLong, not as 1.
    store->SetBool("k", true);
    EXPECT_EQ(store->GetLong("k", -1), -1);
    EXPECT_EQ(store->GetFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("k", "d"), "d");
    EXPECT_TRUE(store->GetBool("k"));
}

TEST_F(PrefsStoreTest, DeletesPersist) {
    {
        auto store = Open();
        store->SetInt("a", 1);
        store->SetString("b", "two");
        store->SetFloat("c", 3.0f);
        EXPECT_TRUE(store->DeleteKey("b"));
        // Deleting a key that isn't there succeeds; the result tells whether the delete went
        // through, not whether something was removed.
        EXPECT_TRUE(store->DeleteKey("never-there"));
        EXPECT_FALSE(store->HasKey("b"));
    }
    {
        auto store = Open();
        EXPECT_TRUE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_TRUE(store->DeleteAll());
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("c"));
        // Written after DeleteAll on the same store, so the reopen below shows that clearing
        // removes the old keys without harming later writes.
        store->SetInt("after", 9);
    }
    auto store = Open();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("after"), 9);
}

TEST_F(PrefsStoreTest, EachWriteIsCommittedInAWalFile) {
    auto store = Open();
    store->SetInt("coins", 250);

    // A second connection sees the value at once: nothing waits for a close or a save.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'coins'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 250);
    sqlite3_finalize(stmt);
    // WAL mode is recorded in the database file itself, so this unrelated connection reports the
    // mode that the store chose.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    // Statements must be finalized before the close, as sqlite3_close refuses with SQLITE_BUSY
    // while one is left.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Follows "coins" through each outcome: 100 from the batch, 999 rolled back to 100, 5 rolled back
// to 100 by the spoiled outer scope, then 200 from the nested commit. Only the last value may be
// in the file after the reopen.
TEST_F(PrefsStoreTest, TransactionsCommitTogetherOrNotAtAll) {
    {
        auto store = Open();
        store->SetInt("kept", 1);

        EXPECT_TRUE(store->Batch([&] {
            store->SetInt("coins", 100);
            store->SetString("name", "Ada");
            // Reads inside the batch see its own writes.
            EXPECT_EQ(store->GetInt("coins"), 100);
        }));

        {
            PrefsStore::Transaction abandoned(*store);
            store->SetInt("coins", 999);
            store->DeleteKey("kept");
        } // left without Commit: rolled back
        EXPECT_EQ(store->GetInt("coins"), 100);
        EXPECT_TRUE(store->HasKey("kept"));

        // An inner scope left uncommitted spoils the outer one.
        {
            PrefsStore::Transaction outer(*store);
            store->SetInt("coins", 5);
            {
                PrefsStore::Transaction inner(*store);
                store->SetInt("level", 3);
            }
            // The inner scope has ended without Commit by now, so the outer commit must report
            // failure and its own write of 5 is lost too.
            EXPECT_FALSE(outer.Commit());
        }
        EXPECT_EQ(store->GetInt("coins"), 100);
        EXPECT_FALSE(store->HasKey("level"));

        // Nested scopes that all commit land as one.
        PrefsStore::Transaction outer(*store);
        store->SetInt("level", 4);
        // Batch opens a scope inside `outer`, so its success doesn't yet put 200 in the file; that
        // waits for the outer Commit.
        EXPECT_TRUE(store->Batch([&] { store->SetInt("coins", 200); }));
        EXPECT_TRUE(outer.Commit());
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("coins"), 200);
    EXPECT_EQ(store->GetInt("level"), 4);
    EXPECT_EQ(store->GetString("name"), "Ada");
}

TEST_F(PrefsStoreTest, BrokenFileIsKeptAsideAndReplaced) {
    // The lambdas capture nothing, which lets them convert to plain function pointers.
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path& file);
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const std::filesystem::path& f) {
             std::ofstream(f, std::ios::binary) << std::string(4096, '\x5a') << "not a database";
         }},
        {"a database with another prefs table",
         [](const std::filesystem::path& f) {
             // A valid database that SQLite opens without complaint; only its columns show that it
             // isn't the store's.
             Sql(f, "CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('x', 'y')");
         }},
        // Same columns without the key: every save would add a row and reads return a stale one.
        {"a look-alike prefs table without its key",
         [](const std::filesystem::path& f) {
             Sql(f,
                 "CREATE TABLE prefs (key TEXT, kind INTEGER, value); INSERT INTO prefs VALUES ('c', 1, 5)");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the folder between cases, since the set-aside file of the last case would break
        // the count of one below.
        std::filesystem::remove_all(_dir.Path());
        std::filesystem::create_directory(_dir.Path());
        c.make(File());
        const std::string original = ReadAll(File());

        testsupport::LogCapture log;
        auto store = Open();
        ASSERT_TRUE(store->IsPersistent());

        auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(store->SetAsideFile(), aside[0]);
        // Compared with == inside EXPECT_TRUE so that a mismatch prints the message and not
        // kilobytes of binary data.
        EXPECT_TRUE(ReadAll(aside[0]) == original) << "the broken file must be kept byte for byte";
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].severity, platform::LogSeverity::Error);
        EXPECT_NE(log.lines[0].text.find(File().string()), std::string::npos) << log.lines[0].text;
        EXPECT_NE(log.lines[0].text.find(aside[0].string()), std::string::npos) << log.lines[0].text;

        // The fresh store works and survives a reopen without further complaints.
        EXPECT_TRUE(store->SetInt("fresh", 1));
        store.reset();
        // Drops the expected error, so that the check below sees just what the second open logs.
        log.Clear();
        EXPECT_EQ(Open()->GetInt("fresh"), 1);
        EXPECT_TRUE(log.lines.empty());
        EXPECT_EQ(AsideFiles().size(), 1u);
    }
}

TEST_F(PrefsStoreTest, AFolderThatCannotHoldTheFileFallsBackToMemory) {
    testsupport::LogCapture log;
    // SQLite creates a missing file but not a missing folder, so this open can't succeed on disk.
    auto store = PrefsStore::Open(_dir / "no-such-folder" / PrefsStore::FileName);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_EQ(log.Count("kept in memory"), 1);
    EXPECT_TRUE(store->SetInt("a", 1));
    EXPECT_EQ(store->GetInt("a"), 1);
}

TEST_F(PrefsStoreTest, AFileThatCannotBeUsedNowIsLeftAloneAndTheRunKeepsItsValuesInMemory) {
    {
        auto store = Open();
        store->SetInt("PlayerLevel", 12);
        store->SetString("name", "Ada");
    }
    // The store is closed by now. SQLite moves the write-ahead log into the main file when the
    // last connection closes, so these bytes hold both values.
    const std::string original = ReadAll(File());

    // Another program holds the file for itself: nothing can be read or written.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone still admits readers; the exclusive locking mode shuts
    // them out too. The UPDATE sets each kind to itself, so it changes no value.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET kind = kind",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        testsupport::LogCapture log;
        auto store = Open();
        EXPECT_FALSE(store->IsPersistent());
        // The memory store starts empty: it gives the default although the file holds 12. The 13
        // written next must be gone after the run, as the later read of 12 shows.
        EXPECT_EQ(store->GetInt("PlayerLevel", -1), -1);
        EXPECT_TRUE(store->SetInt("PlayerLevel", 13));
        EXPECT_EQ(log.Count("left untouched and preferences are kept in memory for this run"), 1);
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_EQ(Open()->GetInt("PlayerLevel"), 12);

    // A file that can be read but not written: its values are there, nothing reaches it.
    ASSERT_EQ(chmod(File().c_str(), 0444), 0);
    // The folder is made read-only as well, because SQLite puts its side files next to the
    // database.
    ASSERT_EQ(chmod(_dir.Path().c_str(), 0555), 0);
    // Needs another user when the tests run as root, whom the modes wouldn't stop. Exit code 1
    // means the file's values weren't loaded, 2 that a write in memory failed or didn't read back.
    const int readOnly = RunAsStranger([this] {
        auto store = Open();
        if (store->IsPersistent() || store->GetInt("PlayerLevel") != 12 ||
            store->GetString("name") != "Ada") {
            return 1;
        }
        return store->SetInt("PlayerLevel", 13) && store->GetInt("PlayerLevel") == 13 ? 0 : 2;
    });
    // The modes are restored before any check, so that a failure can't leave a folder that resists
    // cleaning up.
    chmod(_dir.Path().c_str(), 0700);
    chmod(File().c_str(), 0644);
    EXPECT_EQ(readOnly, 0);
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_TRUE(ReadAll(File()) == original);
}

TEST_F(PrefsStoreTest, AnUnsearchableFolderNeitherHangsNorSetsTheFileAside) {
    Open()->SetInt("coins", 5);
    // With no search permission even asking whether the file exists fails, which must be taken
    // neither for a missing file nor for a broken one.
    ASSERT_EQ(chmod(_dir.Path().c_str(), 0), 0);
    const int code = RunAsStranger([this] {
        auto store = Open();
        return !store->IsPersistent() && store->SetInt("coins", 1) ? 0 : 1;
    });
    // Must come before AsideFiles(), which lists the folder.
    chmod(_dir.Path().c_str(), 0700);
    EXPECT_EQ(code, 0) << "-1 is a hang";
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_EQ(Open()->GetInt("coins"), 5);
}

TEST_F(PrefsStoreTest, AFileOfANewerVersionIsRefusedAndKept) {
    Open()->SetInt("coins", 5);
    // Only the version number changes; table and rows stay valid, so the refusal rests on the
    // number alone.
    Sql(File(), "PRAGMA user_version=2");
    const std::string original = ReadAll(File());
    testsupport::LogCapture log;
    {
        auto store = Open();
        EXPECT_FALSE(store->IsPersistent());
        // Unlike a file that is merely read-only, a newer one doesn't lend its values to the
        // memory store.
        EXPECT_FALSE(store->HasKey("coins"));
        store->SetInt("coins", 9);
    }
    EXPECT_EQ(log.Count("written by a newer version of the game (schema 2, this one reads 1)"), 1);
    EXPECT_TRUE(ReadAll(File()) == original);
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(PrefsStoreTest, AValueThatDoesNotFitItsKindReadsAsAbsentAndIsReportedOnce) {
    // The first open creates the table that the raw INSERT needs, and the temporary store is gone
    // at the end of the statement.
    Open()->SetInt("placeholder", 0);
    // Each row is (key, kind, value) with a value that its kind can't hold. 4294967298 is 2^32 + 2
    // and would become 2 if cut to 32 bits. 4294967296 is exact as a float, yet is stored as an
    // integer, so the storage type counts and not just the number.
    Sql(File(),
        "INSERT INTO prefs VALUES ('textInt', 1, 'abc'), ('wideInt', 1, 4294967298), "
        "('realInt', 1, 2.9), ('twoBool', 5, 2), ('nullString', 3, NULL), ('blobString', 3, x'00'), "
        "('wideFloat', 2, 4294967296), ('realLong', 4, 1.5), ('oddKind', 9, 1), ('textKind', 'x', 1)");
    testsupport::LogCapture log;
    auto store = Open();
    const struct {
        const char* key;
        const char* report;
    } cases[] = {
        {"textInt", "holds text where int belongs"},
        {"wideInt", "holds the number 4294967298 where int belongs"},
        {"realInt", "holds the real number 2.900000 where int belongs"},
        {"twoBool", "holds the number 2 where bool belongs"},
        {"nullString", "holds nothing (NULL) where string belongs"},
        {"blobString", "holds binary data where string belongs"},
        {"wideFloat", "holds the number 4294967296 where float belongs"},
        {"realLong", "holds the real number 1.500000 where long belongs"},
        {"oddKind", "holds an unknown kind"},
        {"textKind", "holds an unknown kind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(store->HasKey(c.key));
        EXPECT_EQ(store->GetInt(c.key, -7), -7);
        EXPECT_EQ(store->GetBool(c.key, true), true);
        EXPECT_EQ(store->GetString(c.key, "d"), "d");
        EXPECT_EQ(store->GetLong(c.key, -7), -7);
        EXPECT_EQ(store->GetFloat(c.key, 0.5f), 0.5f);
        // By now the key has been asked for six times, through HasKey and five getters, and the
        // report must still stand in the log once.
        EXPECT_EQ(log.Count(std::string("\"") + c.key + "\" " + c.report + "; it reads as absent"), 1);
        // A write of a fitting value repairs the row.
        EXPECT_TRUE(store->SetInt(c.key, 3));
        EXPECT_EQ(store->GetInt(c.key), 3);
    }
}

TEST_F(PrefsStoreTest, AWriteRefusedInAScopeFailsTheScopeAndNoWriteOfItLands) {
    auto store = Open();
    store->SetInt("kept", 1);
    // ABORT fails only the statement and leaves the transaction open; ROLLBACK makes SQLite end
    // the whole transaction by itself, so a later write would commit on its own.
    for (const std::string raise : {"ABORT", "ROLLBACK"}) {
        SCOPED_TRACE(raise);
        // Installed through a second connection while the store stays open. The WHEN clause limits
        // it to the key "poison", so the write of "coins" before it passes, and the DROP lets the
        // second round replace the first trigger.
        Sql(File(), ("DROP TRIGGER IF EXISTS poison; CREATE TRIGGER poison BEFORE INSERT ON prefs "
                     "WHEN NEW.key = 'poison' BEGIN SELECT RAISE(" +
                     raise + ", 'refused'); END")
                        .c_str());
        {
            testsupport::LogCapture log;
            PrefsStore::Transaction transaction(*store);
            EXPECT_TRUE(store->SetInt("coins", 100));
            EXPECT_FALSE(store->SetInt("poison", 1));
            // The scope has failed: what follows could not land with it (after ROLLBACK it would
            // even commit on its own), so it is refused.
            EXPECT_FALSE(store->SetInt("level", 4));
            EXPECT_FALSE(store->DeleteKey("kept"));
            EXPECT_FALSE(store->DeleteAll());
            EXPECT_FALSE(transaction.Commit());
            // Four calls were turned down, but only the one that SQLite itself refused may log
            // this text.
            EXPECT_EQ(log.Count("refused"), 1);
        }
        // A second store reads the file afresh, so this checks what was committed and not what the
        // first store remembers.
        auto device = Open();
        EXPECT_FALSE(device->HasKey("coins"));
        EXPECT_FALSE(device->HasKey("level"));
        EXPECT_EQ(device->GetInt("kept"), 1);
        // Outside a scope the store writes again.
        EXPECT_TRUE(store->SetInt("level", 5));
        EXPECT_EQ(Open()->GetInt("level"), 5);
        // Clears the key for the next round, which again expects "level" to be absent after the
        // failed scope.
        EXPECT_TRUE(store->DeleteKey("level"));
    }
}
