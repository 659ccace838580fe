#pragma once
// Stored preferences in one SQLite file: a string-keyed store of int, float, string, 64-bit
// integer and bool values that survives restarts.
//
// File format: table prefs(key TEXT PRIMARY KEY, kind INTEGER, value) with one row per key; kind
// is a PrefKind. Ints, longs and bools are stored as integers (bools 0/1); floats as the integer
// of their IEEE-754 bit pattern, so every float comes back bit for bit, NaN, infinities and -0
// included; strings as text, byte for byte (embedded NULs too). A key holds one kind at a time:
// writing another kind replaces it, and reading it as another kind gives the caller's default.
//
// Every write is committed before it returns (WAL journal, synchronous=NORMAL: a power cut may
// lose the last writes, never corrupt the file). Several writes can share one transaction through
// Transaction or Batch. Main thread only.
#include "platform/prefs/PrefKind.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class PrefsStore {
public:
    /// Name of the preferences file inside the data directory.
    static constexpr const char* FileName = "prefs.sqlite";

    /// Opens the store at `file`, creating it when absent. Never fails, and says in one error line
    /// whenever the store is not simply the file:
    /// - a file shown to be damaged or foreign (not a database, a failed integrity check, a prefs
    ///   table of another shape) is renamed to "<file>.corrupt-<UTC time>" (its -wal and -shm
    ///   companions alongside) and a fresh store is created;
    /// - a file that cannot be used now for a reason that may pass (no permission, a full or
    ///   read-only disk, another program holding it) or that a newer version wrote is left
    ///   untouched, and the store lives in memory for this run (IsPersistent() is false): it
    ///   starts from the file's values when they can be read (not those of a newer version),
    ///   empty otherwise.
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& file);
    /// A store that is never written to disk (tests, and the fallback above).
    static std::unique_ptr<PrefsStore> OpenInMemory();

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// Setters store `value` under `key` (replacing any kind) and return true once it is
    /// committed (or, inside a transaction, written into it); on a database error they log it and
    /// return false, leaving the stored value as it was.
    bool SetInt(std::string_view key, int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool SetLong(std::string_view key, int64_t value);
    bool SetBool(std::string_view key, bool value);

    /// Getters return the stored value, or `defaultValue` when the key is absent or holds
    /// another kind. A row whose value does not fit its kind (text or a real under an int kind,
    /// an int outside the kind's range, an unknown kind) reads as absent, and is reported once.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    int64_t GetLong(std::string_view key, int64_t defaultValue = 0) const;
    bool GetBool(std::string_view key, bool defaultValue = false) const;

    /// True when `key` holds a usable value of any kind.
    bool HasKey(std::string_view key) const;
    /// The kind stored under `key`, nullopt when absent.
    std::optional<PrefKind> KindOf(std::string_view key) const;
    /// Removes `key` (absent keys are fine); false on a database error.
    bool DeleteKey(std::string_view key);
    /// Removes every key; false on a database error.
    bool DeleteAll();
    /// Writes are already committed; this folds the journal back into the main file, as a
    /// program does when it is paused or quits. Never waits for other connections.
    void Save();

    /// Groups writes into one transaction. Commit() commits it; leaving the scope without
    /// Commit() rolls every write of the scope back. Scopes nest: an inner scope joins the
    /// outer one, and an inner scope that fails or is left uncommitted makes the outermost
    /// Commit() roll back and return false. Writes that fail inside a scope also fail the scope.
    class Transaction {
    public:
        explicit Transaction(PrefsStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        /// Commits (outermost scope) or hands over to the outer scope; true when every write of
        /// the transaction so far succeeded and, for the outermost scope, reached the file.
        bool Commit();

    private:
        PrefsStore& _store;
        bool _done = false;
    };

    /// Runs `writes` inside one Transaction and commits it; returns what Commit returned.
    bool Batch(const std::function<void()>& writes);

    /// The file in use; empty for an in-memory store.
    const std::filesystem::path& File() const { return _file; }
    /// False for an in-memory store.
    bool IsPersistent() const { return !_file.empty(); }
    /// Where a broken file found by Open was kept; empty when none was.
    const std::filesystem::path& SetAsideFile() const { return _setAside; }

private:
    // How opening a file went: usable, shown to be damaged or foreign, written by a newer
    // version, or not usable now for a reason that may pass (permissions, a full or read-only
    // disk, another program holding it).
    enum class Verdict { Ok, Bad, Newer, Unavailable };

    PrefsStore() = default;
    static Verdict Classify(int rc);
    static Verdict Failed(sqlite3* db, int rc, const char* step, std::string* reason);
    static Verdict Check(sqlite3* db, std::string* reason);
    static std::unique_ptr<PrefsStore> SetAsideAndStartFresh(const std::filesystem::path& file,
                                                             const std::string& reason);
    // Takes `db` over, checks it and prepares the statements.
    Verdict Attach(sqlite3* db, bool onDisk, std::string* reason);
    // Opens `file` for reading and writing.
    Verdict OpenFile(const std::filesystem::path& file, std::string* reason);
    // Copies what `file` holds into memory without writing to it.
    Verdict CopyFile(const std::filesystem::path& file, std::string* reason);
    int64_t Count() const;
    // The kind of the row `statement` has stepped onto, or nullopt (reported once per key) when
    // the row holds a value that does not fit its kind.
    std::optional<PrefKind> UsableKind(sqlite3_stmt* statement, std::string_view key) const;
    template <typename T, typename Read>
    T ReadAs(std::string_view key, PrefKind kind, T fallback, Read read) const;
    bool InLostTransaction() const;
    void Close();
    bool Put(std::string_view key, PrefKind kind, const std::function<int(sqlite3_stmt*)>& bindValue);
    bool Step(sqlite3_stmt* statement, std::string_view what);
    bool Exec(const char* sql);
    // A write or a transaction has reached the file (the browser then copies it to its storage).
    void Committed();
    void BeginScope();
    bool EndScope(bool commit);

    sqlite3* _db = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _put = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    std::filesystem::path _file;
    std::filesystem::path _setAside;
    int _scopeDepth = 0;
    bool _scopeFailed = false;
    mutable std::set<std::string, std::less<>> _reportedDamaged;
};

} // namespace platform
