/*
 * Implements a typed key-value store on one SQLite connection and four prepared statements that
 * live as long as it. Opening checks the file before changing anything in it, and falls back to a
 * renamed file plus a fresh one, then to memory. Setters meet in Put, which binds and passes to
 * Step; typed getters share ReadAs, which compares the stored kind first. A depth counter and a
 * failure flag turn nested transaction scopes into one SQLite transaction, and writes consult both
 * before touching the database. A store without a database still answers: reads give defaults and
 * writes give false.
 */
#include "platform/prefs/PrefsStore.h"

#include "platform/log/Log.h"

#include <bit>
#include <chrono>
#include <ctime>
#include <sqlite3.h>
#include <system_error>

namespace platform {

namespace {

constexpr int SchemaVersion = 1;
// Another process holding the file (a second copy of the program) gets this long, no longer:
// preferences are written from the frame loop.
constexpr int BusyTimeoutMs = 100;

// Used for log text only; keys reach SQL through bound parameters.
std::string Quoted(std::string_view key) {
    return "\"" + std::string(key) + "\"";
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Moves `file` and its journal companions to a new name that nothing uses yet.
bool SetAside(const std::filesystem::path& file, std::filesystem::path* aside, std::string* error) {
    // The name has one-second resolution, so a second file set aside within the same second gets
    // the suffix "-2", the next "-3". The search matters because rename replaces an existing
    // target on POSIX systems, which would destroy an earlier kept copy. symlink_status makes a
    // dangling link count as a used name too.
    std::error_code ec;
    std::string base = file.string() + ".corrupt-" + UtcStamp();
    std::filesystem::path target = base;
    for (int n = 2;
         std::filesystem::symlink_status(target, ec).type() != std::filesystem::file_type::not_found; ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::filesystem::rename(file, target, ec);
    if (ec) {
        *error = ec.message();
        return false;
    }
    // SQLite finds a journal by the database's name plus the suffix, so the companions take the
    // new name with the same suffix. Left behind, they would sit beside the fresh database created
    // under the old name.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path companion = file.string() + suffix;
        if (std::filesystem::symlink_status(companion, ec).type() != std::filesystem::file_type::not_found) {
            std::filesystem::rename(companion, target.string() + suffix, ec);
        }
    }
    *aside = target;
    return true;
}

// Binds the key to ?1, the position it has in each statement that takes one. The explicit length
// is needed because a string_view need not end in NUL, and SQLITE_TRANSIENT makes SQLite copy the
// bytes, so the caller's buffer is free again on return.
int BindKey(sqlite3_stmt* statement, std::string_view key) {
    return sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

} // namespace

// Tries the path once, and a second time only after an existing file was moved away. Both tries
// use the same object, which works because Close returns its handles to null.
std::unique_ptr<PrefsStore> PrefsStore::Open(const std::filesystem::path& file) {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    std::string reason;
    if (store->Initialize(file.string(), &reason)) {
        // Set only after Initialize succeeded: IsPersistent and Save take a non-empty path to mean
        // that a file is in use.
        store->_file = file;
        return store;
    }
    // A failed sqlite3_open_v2 usually still hands out a connection, and a later failure leaves
    // one open as well. It has to be closed before the file is renamed and before Initialize
    // overwrites _db.
    store->Close();

    std::error_code ec;
    bool exists = std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found;
    if (exists) {
        std::filesystem::path aside;
        std::string moveError;
        if (SetAside(file, &aside, &moveError)) {
            std::string freshReason;
            if (store->Initialize(file.string(), &freshReason)) {
                store->_file = file;
                store->_setAside = aside;
                Log::Error("Stored preferences file " + file.string() + " could not be opened (" + reason +
                           "); kept it as " + aside.string() + " and started a fresh one");
                return store;
            }
            store->Close();
            Log::Error("Stored preferences file " + file.string() + " could not be opened (" + reason +
                       "); kept it as " + aside.string() + ", but a fresh one cannot be created (" +
                       freshReason + "); preferences are kept in memory for this run");
        } else {
            Log::Error("Stored preferences file " + file.string() + " could not be opened (" + reason +
                       ") and cannot be moved aside (" + moveError +
                       "); it is left untouched and preferences are kept in memory for this run");
        }
    } else {
        Log::Error("Stored preferences file " + file.string() + " cannot be created (" + reason +
                   "); preferences are kept in memory for this run");
    }
    auto memory = OpenInMemory();
    memory->_setAside = store->_setAside;
    return memory;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    std::string reason;
    if (!store->Initialize(":memory:", &reason)) {
        // Only an allocation failure gets here; nothing sensible can continue.
        Log::Error("In-memory preferences cannot be created: " + reason);
    }
    return store;
}

// A scope still open here was never committed, so its writes are discarded before the connection
// goes.
PrefsStore::~PrefsStore() {
    if (_scopeDepth > 0 && _db) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Close();
}

bool PrefsStore::Initialize(const std::string& path, std::string* reason) {
    int rc = sqlite3_open_v2(path.c_str(), &_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Builds the reason from the connection's latest error, so it must run before another SQLite
    // call replaces that message. The step is put in front unless the message already mentions it:
    // "no such column: kind" becomes "prefs table: no such column: kind".
    auto fail = [&](const char* step) {
        *reason = _db ? std::string(sqlite3_errmsg(_db)) : std::string(sqlite3_errstr(rc));
        if (step && reason->find(step) == std::string::npos) {
            *reason = std::string(step) + ": " + *reason;
        }
        return false;
    };
    if (rc != SQLITE_OK) {
        return fail(nullptr);
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, BusyTimeoutMs);

    // The first statement reads the header: a file that is not a database fails here.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) {
        return fail(nullptr);
    }
    // A sound database yields the single row "ok"; otherwise the rows describe problems, and the
    // first one becomes the reason. The text is copied into verdict because the pointer dies with
    // the statement.
    rc = sqlite3_step(check);
    std::string verdict = rc == SQLITE_ROW && sqlite3_column_text(check, 0)
                              ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                              : std::string();
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) {
        return fail(nullptr);
    }
    if (verdict != "ok") {
        *reason = "integrity check: " + verdict;
        return false;
    }

    // Nothing is changed in a file before it is known to be ours: an existing prefs table must
    // have the expected columns.
    sqlite3_stmt* probe = nullptr;
    // The count is 0 for a newly created file, which skips the column check below.
    rc = sqlite3_prepare_v2(_db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                            -1, &probe, nullptr);
    bool hasTable = rc == SQLITE_OK && sqlite3_step(probe) == SQLITE_ROW && sqlite3_column_int(probe, 0) > 0;
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK) {
        return fail(nullptr);
    }
    if (hasTable) {
        probe = nullptr;
        // Naming the three columns makes the prepare fail if one is missing. SQLITE_DONE is
        // accepted as well as SQLITE_ROW because an empty table is valid.
        rc = sqlite3_prepare_v2(_db, "SELECT key, kind, value FROM prefs LIMIT 1", -1, &probe, nullptr);
        int step = rc == SQLITE_OK ? sqlite3_step(probe) : rc;
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK || (step != SQLITE_ROW && step != SQLITE_DONE)) {
            return fail("prefs table");
        }
    }

    // Switching to WAL writes to the file, so it waits until the checks above have passed.
    // In-memory databases cannot use WAL and skip it.
    if (path != ":memory:" && !Exec("PRAGMA journal_mode=WAL")) {
        return fail("journal mode");
    }
    // The value column has no declared type on purpose of storage: SQLite then applies no
    // conversion, and integers and text stay as they were bound. An existing table passes through
    // IF NOT EXISTS unchanged.
    if (!Exec("PRAGMA synchronous=NORMAL") ||
        !Exec(
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
            "WITHOUT ROWID")) {
        return fail(nullptr);
    }
    if (!Exec(("PRAGMA user_version=" + std::to_string(SchemaVersion)).c_str())) {
        return fail(nullptr);
    }
    // The parameter numbers are a contract with the binding code: BindKey fills ?1, Put fills ?2
    // and each setter's lambda fills ?3. In _get, column 0 is the kind and column 1 the value.
    // Preparing resolves table names, so this must follow CREATE TABLE.
    struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&_get, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&_put, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"},
        {&_delete, "DELETE FROM prefs WHERE key = ?1"},
        {&_deleteAll, "DELETE FROM prefs"},
    };
    for (auto& s : statements) {
        if (sqlite3_prepare_v3(_db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr) !=
            SQLITE_OK) {
            return fail("prefs table");
        }
    }
    return true;
}

// Can run on a partly initialized store, since finalizing a null statement does nothing. The
// statements go before their connection, and the nulls left behind are what the other methods test
// for.
void PrefsStore::Close() {
    for (sqlite3_stmt** s : {&_get, &_put, &_delete, &_deleteAll}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (_db) {
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

bool PrefsStore::Exec(const char* sql) {
    return _db && sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Runs a bound write statement once and makes it ready for the next use. SQLITE_DONE is the one
// success code because these statements return no rows.
bool PrefsStore::Step(sqlite3_stmt* statement, std::string_view what) {
    if (!statement) {
        return false;
    }
    int rc = sqlite3_step(statement);
    // Done on failure too: a statement that is not reset rejects new bindings, and clearing them
    // releases the copied key and value.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) {
        return true;
    }
    Log::Error("Stored preferences: " + std::string(what) + " failed: " + sqlite3_errmsg(_db));
    // Inside a scope one failed write condemns the whole scope: later writes are refused and the
    // outermost EndScope rolls back.
    if (_scopeDepth > 0) {
        _scopeFailed = true;
    }
    return false;
}

// Common path of the setters. The value arrives as a callback because its SQLite type varies,
// while key, kind and error handling do not.
bool PrefsStore::Put(std::string_view key, PrefKind kind,
                     const std::function<int(sqlite3_stmt*)>& bindValue) {
    if (!_put) {
        return false;
    }
    if (_scopeDepth > 0 && _scopeFailed) {
        // The transaction is lost already; a write now would commit on its own.
        return false;
    }
    BindKey(_put, key);
    sqlite3_bind_int(_put, 2, static_cast<int>(kind));
    bindValue(_put);
    return Step(_put, "writing " + Quoted(key));
}

bool PrefsStore::SetInt(std::string_view key, int32_t value) {
    return Put(key, PrefKind::Int, [value](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value); });
}

bool PrefsStore::SetFloat(std::string_view key, float value) {
    // Going through uint32_t keeps the integer non-negative: 1.0f is stored as 1065353216 and
    // -0.0f as 2147483648. GetFloat reverses the same two casts.
    auto bits = static_cast<int64_t>(std::bit_cast<uint32_t>(value));
    return Put(key, PrefKind::Float, [bits](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, bits); });
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
    return Put(key, PrefKind::String, [value](sqlite3_stmt* s) {
        return sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

bool PrefsStore::SetLong(std::string_view key, int64_t value) {
    return Put(key, PrefKind::Long, [value](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value); });
}

bool PrefsStore::SetBool(std::string_view key, bool value) {
    return Put(key, PrefKind::Bool,
               [value](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value ? 1 : 0); });
}

namespace {

// Reads the row of `key` and hands it to `read` when its kind matches.
template <typename T, typename Read>
T ReadAs(sqlite3* db, sqlite3_stmt* get, std::string_view key, PrefKind kind, T fallback, Read read) {
    if (!get) {
        return fallback;
    }
    BindKey(get, key);
    T result = fallback;
    int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW && sqlite3_column_int(get, 0) == static_cast<int>(kind)) {
        // Must happen before the reset below, which invalidates the column data. The reset also
        // ends the read, so no old snapshot stays open between calls.
        result = read(get);
    } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Log::Error("Stored preferences: reading " + Quoted(key) + " failed: " + sqlite3_errmsg(db));
    }
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
    return result;
}

} // namespace

int32_t PrefsStore::GetInt(std::string_view key, int32_t defaultValue) const {
    return ReadAs(_db, _get, key, PrefKind::Int, defaultValue,
                  [](sqlite3_stmt* s) { return static_cast<int32_t>(sqlite3_column_int64(s, 1)); });
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    return ReadAs(_db, _get, key, PrefKind::Float, defaultValue, [](sqlite3_stmt* s) {
        return std::bit_cast<float>(static_cast<uint32_t>(sqlite3_column_int64(s, 1)));
    });
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    return ReadAs(_db, _get, key, PrefKind::String, std::string(defaultValue), [](sqlite3_stmt* s) {
        // Text is fetched before its byte count, so the count refers to the UTF-8 form. A NULL
        // value gives a null pointer and reads as an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 1))) : std::string();
    });
}

int64_t PrefsStore::GetLong(std::string_view key, int64_t defaultValue) const {
    return ReadAs(_db, _get, key, PrefKind::Long, defaultValue,
                  [](sqlite3_stmt* s) { return static_cast<int64_t>(sqlite3_column_int64(s, 1)); });
}

bool PrefsStore::GetBool(std::string_view key, bool defaultValue) const {
    return ReadAs(_db, _get, key, PrefKind::Bool, defaultValue,
                  [](sqlite3_stmt* s) { return sqlite3_column_int64(s, 1) != 0; });
}

// Shares _get with the typed getters and therefore has to reset it as well. A database error is
// logged and looks like an absent key to the caller, HasKey included.
std::optional<PrefKind> PrefsStore::KindOf(std::string_view key) const {
    if (!_get) {
        return std::nullopt;
    }
    BindKey(_get, key);
    std::optional<PrefKind> kind;
    int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW) {
        kind = static_cast<PrefKind>(sqlite3_column_int(_get, 0));
    } else if (rc != SQLITE_DONE) {
        Log::Error("Stored preferences: reading " + Quoted(key) + " failed: " + sqlite3_errmsg(_db));
    }
    sqlite3_reset(_get);
    sqlite3_clear_bindings(_get);
    return kind;
}

bool PrefsStore::HasKey(std::string_view key) const {
    return KindOf(key).has_value();
}

bool PrefsStore::DeleteKey(std::string_view key) {
    if (!_delete || (_scopeDepth > 0 && _scopeFailed)) {
        return false;
    }
    BindKey(_delete, key);
    return Step(_delete, "deleting " + Quoted(key));
}

bool PrefsStore::DeleteAll() {
    if (_scopeDepth > 0 && _scopeFailed) {
        return false;
    }
    return Step(_deleteAll, "deleting every key");
}

void PrefsStore::Save() {
    // Skipped inside a scope because SQLite cannot checkpoint while this connection has a write
    // transaction open.
    if (_db && IsPersistent() && _scopeDepth == 0) {
        sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
}

// Only the outermost scope talks to SQLite; inner ones just raise the depth.
void PrefsStore::BeginScope() {
    if (_scopeDepth++ > 0) {
        return;
    }
    _scopeFailed = false;
    // IMMEDIATE takes the write lock now, so a competing writer shows up here and not halfway
    // through the scope. On failure the flag blocks the scope's writes, which would otherwise
    // commit one by one.
    if (!Exec("BEGIN IMMEDIATE")) {
        Log::Error(std::string("Stored preferences: starting a transaction failed: ") +
                   (_db ? sqlite3_errmsg(_db) : "no database"));
        _scopeFailed = true;
    }
}

// The failure flag is shared by all nested levels. With two scopes open, an inner EndScope(false)
// sets it and lowers the depth to 1; the outer EndScope(true) then reaches 0, sees the flag, rolls
// back and returns false.
bool PrefsStore::EndScope(bool commit) {
    if (!commit) {
        _scopeFailed = true;
    }
    if (--_scopeDepth > 0) {
        return !_scopeFailed;
    }
    if (!_db || sqlite3_get_autocommit(_db) != 0) {
        // No transaction is open (BEGIN failed, or SQLite rolled it back after an I/O error).
        return false;
    }
    if (!_scopeFailed) {
        if (Exec("COMMIT")) {
            return true;
        }
        Log::Error(std::string("Stored preferences: committing a transaction failed: ") +
                   sqlite3_errmsg(_db));
    }
    // Also reached when COMMIT failed, which can leave the transaction open, as when the database
    // is busy.
    Exec("ROLLBACK");
    return false;
}

PrefsStore::Transaction::Transaction(PrefsStore& store) : _store(store) {
    _store.BeginScope();
}

// Covers early returns and exceptions: a scope left without Commit ends as failed.
PrefsStore::Transaction::~Transaction() {
    if (!_done) {
        _store.EndScope(false);
    }
}

bool PrefsStore::Transaction::Commit() {
    if (_done) {
        return false;
    }
    // Set before EndScope, so the destructor cannot lower the depth a second time, even when the
    // commit fails.
    _done = true;
    return _store.EndScope(true);
}

// If writes throws, Commit is skipped and the Transaction destructor rolls back.
bool PrefsStore::Batch(const std::function<void()>& writes) {
    Transaction transaction(*this);
    writes();
    return transaction.Commit();
}

} // namespace platform
