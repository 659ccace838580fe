/*
 * Keeps typed key and value pairs in one SQLite table and goes to great lengths to hand back a
 * working store. Opening first tries the file itself, then an in-memory copy of it, then a fresh
 * file or an empty in-memory store, depending on the verdict about the failure. Setters funnel
 * into one prepared insert and getters into one prepared select, with the kind stored beside the
 * value and checked on reading. Transactions nest by a depth counter, and one failure inside them
 * spoils the whole scope. The connection is opened without SQLite's own lock and none is added
 * here, so a store must be used by one thread at a time.
 */
#include "platform/prefs/PrefsStore.h"

#include "platform/compat/BitCast.h"
#include "platform/log/Log.h"
#include "platform/prefs/StoredData.h"

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <sqlite3.h>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Written to the file's user_version by Attach; Check refuses a file whose number is higher.
constexpr int SchemaVersion = 1;
// Another process holding the file (a second copy of the program) gets this long, no longer:
// preferences are written from the frame loop.
constexpr int BusyTimeoutMs = 100;
// Names tried for a set-aside copy within one second before giving up.
constexpr int MaxAsideNames = 1000;

std::string Quoted(std::string_view key) {
    return "\"" + std::string(key) + "\"";
}

// The stamp has a resolution of one second, which is why SetAside needs numbered names as well.
std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Whether `path` names something: nullopt when that cannot be told (an unsearchable folder).
std::optional<bool> Exists(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as a taken name. The
    // type is looked at before ec, since a missing file may set ec too.
    const auto type = std::filesystem::symlink_status(path, ec).type();
    if (type == std::filesystem::file_type::not_found) {
        return false;
    }
    if (ec) {
        *error = ec.message();
        return std::nullopt;
    }
    return true;
}

// Moves `file` and its journal companions to a new name that nothing uses yet.
bool SetAside(const std::filesystem::path& file, std::filesystem::path* aside, std::string* error) {
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    std::filesystem::path target = base;
    // Tries the bare name, then -2, -3 and so on up to -1000, which makes 1000 names.
    for (int n = 2;; ++n) {
        const std::optional<bool> taken = Exists(target, error);
        // Not knowing is treated as failure, because a rename would replace a file that already
        // has that name.
        if (!taken) {
            return false;
        }
        if (!*taken) {
            break;
        }
        if (n > MaxAsideNames) {
            *error = "no free name beside it";
            return false;
        }
        target = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(file, target, ec);
    if (ec) {
        *error = ec.message();
        return false;
    }
    // The journal may hold commits that are not in the main file yet, and left behind it would sit
    // beside the fresh file. SQLite pairs them by name, so the suffix goes after the new name.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path companion = file.string() + suffix;
        std::string ignored;
        if (Exists(companion, &ignored).value_or(false)) {
            std::filesystem::rename(companion, target.string() + suffix, ec);
        }
    }
    *aside = target;
    return true;
}

// The key is parameter 1 in the statements that take one. The length is passed because a
// string_view need not end in a zero, and SQLite copies the bytes, so the view may die afterwards.
int BindKey(sqlite3_stmt* statement, std::string_view key) {
    return sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// `file` as the path of a file: URI, with every byte that is not plainly safe escaped.
std::string UriPath(const std::filesystem::path& file) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Characters such as ? and # would otherwise be read as URI syntax. A space, byte 0x20,
    // becomes %20 from its two halves. The unsigned type keeps bytes above 127 from giving
    // negative indexes.
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Runs a statement that yields at most one row and hands back its first column as text.
int QueryText(sqlite3* db, const char* sql, std::string* text) {
    // Success is SQLITE_ROW, not SQLITE_OK. Without a row the caller's text stays as it was.
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            *text = value ? value : "";
        }
    }
    // Comes after the copy, because the column text is freed with the statement.
    sqlite3_finalize(statement);
    return rc;
}

// Whether an existing prefs table is ours: columns key, kind and value, in that order, keyed by
// key. A look-alike without the key would collect a new row per write.
bool PrefsTableIsOurs(sqlite3* db, std::string* problem) {
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs')", -1, &info, nullptr) !=
        SQLITE_OK) {
        *problem = sqlite3_errmsg(db);
        return false;
    }
    std::vector<std::pair<std::string, int>> columns;
    while (sqlite3_step(info) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info, 0));
        columns.emplace_back(name ? name : "", sqlite3_column_int(info, 1));
    }
    sqlite3_finalize(info);
    // pk is the column's place in the primary key, counted from 1, and 0 for a column outside it.
    const std::vector<std::pair<std::string, int>> expected = {{"key", 1}, {"kind", 0}, {"value", 0}};
    if (columns == expected) {
        return true;
    }
    *problem = "the prefs table is not a table of key, kind and value keyed by key";
    return false;
}

} // namespace

// Only a file that SQLite shows to be damaged or foreign is bad; every other failure (no
// permission, a full or read-only disk, another program holding it) may pass.
PrefsStore::Verdict PrefsStore::Classify(int rc) {
    // Extended codes keep the primary code in the low byte: 267, a corruption variant, gives 267 &
    // 0xff = 11, which is SQLITE_CORRUPT.
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return PrefsStore::Verdict::Bad;
    default:
        return PrefsStore::Verdict::Unavailable;
    }
}

// The failure of the last call on `db` (or `rc` when there is no connection), with the step
// that failed when the message does not already say it.
PrefsStore::Verdict PrefsStore::Failed(sqlite3* db, int rc, const char* step, std::string* reason) {
    if (db) {
        // The connection knows the exact code, so callers may pass a rough rc whenever db is not
        // null.
        rc = sqlite3_extended_errcode(db);
    }
    *reason = db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
    if (step && reason->find(step) == std::string::npos) {
        *reason = std::string(step) + ": " + *reason;
    }
    return Classify(rc);
}

// Judges a database without writing to it, so CopyFile can use it on a read-only connection too.
// The version is looked at before the table, because a newer schema may have a different table
// that must not be called bad.
PrefsStore::Verdict PrefsStore::Check(sqlite3* db, std::string* reason) {
    // The first statement reads the header: a file that is not a database fails here.
    std::string verdict;
    int rc = QueryText(db, "PRAGMA quick_check", &verdict);
    if (rc != SQLITE_ROW) {
        return Failed(db, rc, nullptr, reason);
    }
    // A sound database yields the single row "ok"; otherwise the first problem found becomes the
    // reason.
    if (verdict != "ok") {
        *reason = "integrity check: " + verdict;
        return Verdict::Bad;
    }
    std::string version;
    rc = QueryText(db, "PRAGMA user_version", &version);
    if (rc != SQLITE_ROW) {
        return Failed(db, rc, nullptr, reason);
    }
    // A database that was never stamped reads 0 and passes, as does 1; 2 is reported as newer.
    if (std::atoi(version.c_str()) > SchemaVersion) {
        *reason = "written by a newer version of the game (schema " + version + ", this one reads " +
                  std::to_string(SchemaVersion) + ")";
        return Verdict::Newer;
    }
    // Nothing is changed in a file before it is known to be ours.
    std::string tables;
    rc = QueryText(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", &tables);
    if (rc != SQLITE_ROW) {
        return Failed(db, rc, nullptr, reason);
    }
    // No table at all is fine: Attach creates it.
    if (tables != "0" && !PrefsTableIsOurs(db, reason)) {
        return Verdict::Bad;
    }
    return Verdict::Ok;
}

// Takes over the connection on its first line, even if it fails later, so a caller must then use
// Close and not close db itself. Check runs before the first statement that writes.
PrefsStore::Verdict PrefsStore::Attach(sqlite3* db, bool onDisk, std::string* reason) {
    _db = db;
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, BusyTimeoutMs);
    if (Verdict v = Check(_db, reason); v != Verdict::Ok) {
        return v;
    }
    // Write-ahead logging needs a file, so in-memory databases skip it. Together with
    // synchronous=NORMAL a commit need not wait for the disk; a power cut may lose the latest
    // commits but does not damage the file.
    if (onDisk && !Exec("PRAGMA journal_mode=WAL")) {
        return Failed(_db, SQLITE_ERROR, "journal mode", reason);
    }
    // The value column has no declared type, so SQLite keeps what was bound without converting it;
    // Fits relies on that.
    if (!Exec("PRAGMA synchronous=NORMAL") ||
        !Exec(
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
            "WITHOUT ROWID")) {
        return Failed(_db, SQLITE_ERROR, nullptr, reason);
    }
    std::string version;
    // Only a database still at 0 is stamped, so one that already carries the version is not
    // written again.
    if (QueryText(_db, "PRAGMA user_version", &version) == SQLITE_ROW && std::atoi(version.c_str()) == 0 &&
        !Exec(("PRAGMA user_version=" + std::to_string(SchemaVersion)).c_str())) {
        return Failed(_db, SQLITE_ERROR, nullptr, reason);
    }
    struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&_get, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&_put, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"},
        {&_delete, "DELETE FROM prefs WHERE key = ?1"},
        {&_deleteAll, "DELETE FROM prefs"},
    };
    // Preparing needs the table to exist, so this comes last. A statement that is not prepared
    // stays null, which the methods test for before using it.
    for (auto& s : statements) {
        if (sqlite3_prepare_v3(_db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr) !=
            SQLITE_OK) {
            return Failed(_db, SQLITE_ERROR, "prefs table", reason);
        }
    }
    return Verdict::Ok;
}

PrefsStore::Verdict PrefsStore::OpenFile(const std::filesystem::path& file, std::string* reason) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails. It holds the message, so
        // it is read first and closed afterwards.
        const Verdict v = Failed(db, rc, nullptr, reason);
        sqlite3_close_v2(db);
        return v;
    }
    // SQLite may quietly open a write-protected file for reading only, despite the flags, and the
    // first write would then fail.
    if (sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close_v2(db);
        *reason = "it can only be read";
        return Verdict::Unavailable;
    }
    const Verdict v = Attach(db, true, reason);
    if (v == Verdict::Ok) {
        _file = file;
    } else {
        // Attach has already stored the connection in _db, so Close is what releases it.
        Close();
    }
    return v;
}

// Reads a file that cannot be written into an in-memory database that this store then owns. The
// source is closed again on every path, and later writes do not reach it.
PrefsStore::Verdict PrefsStore::CopyFile(const std::filesystem::path& file, std::string* reason) {
    sqlite3* source = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    Verdict v = rc == SQLITE_OK ? Verdict::Ok : Failed(source, rc, nullptr, reason);
    if (v == Verdict::Ok) {
        sqlite3_busy_timeout(source, BusyTimeoutMs);
        v = Check(source, reason);
    }
    std::string ignored;
    // The immutable flag makes SQLite ignore locks and journals, so it is used only when no
    // journal is known to exist; not being able to tell counts as having one.
    if (v == Verdict::Unavailable && !Exists(file.string() + "-wal", &ignored).value_or(true)) {
        // A WAL file is read through a shared-memory file beside it, which a folder that cannot
        // be written cannot hold. Without a journal the file alone is the whole store.
        sqlite3_close_v2(source);
        source = nullptr;
        const std::string uri = "file:" + UriPath(file) + "?immutable=1";
        rc = sqlite3_open_v2(uri.c_str(), &source,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        v = rc == SQLITE_OK ? Check(source, reason) : Failed(source, rc, nullptr, reason);
    }
    if (v == Verdict::Ok) {
        sqlite3* memory = nullptr;
        sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_backup* backup = memory ? sqlite3_backup_init(memory, "main", source, "main") : nullptr;
        // A page count of -1 copies the whole database in one call, and SQLITE_DONE is the code
        // for success.
        rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_NOMEM;
        sqlite3_backup_finish(backup);
        if (rc == SQLITE_DONE) {
            // From here the store owns memory, even if Attach fails. In the other branch it was
            // never handed over and has to be closed directly.
            v = Attach(memory, false, reason);
        } else {
            v = Failed(source, rc, "copying it", reason);
            sqlite3_close_v2(memory);
        }
    }
    sqlite3_close_v2(source);
    if (v != Verdict::Ok) {
        Close();
    }
    return v;
}

// Returns a store in every case and logs an error unless the file opened normally. An unavailable
// file leads to a copy in memory, or an empty store if copying is no more possible; a newer one
// leads to an empty store in memory; a bad one is moved aside and replaced.
std::unique_ptr<PrefsStore> PrefsStore::Open(const std::filesystem::path& file) {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    std::string reason;
    Verdict verdict = store->OpenFile(file, &reason);
    if (verdict == Verdict::Ok) {
        return store;
    }
    const std::string what = "Stored preferences file " + file.string();
    if (verdict == Verdict::Unavailable) {
        // Not shown to be bad: the file is left alone, and what it holds is read where it can be.
        std::string copyReason;
        auto memory = std::unique_ptr<PrefsStore>(new PrefsStore());
        const Verdict copied = memory->CopyFile(file, &copyReason);
        if (copied == Verdict::Ok) {
            Log::Error(what + " cannot be written (" + reason +
                       "); it is left untouched and this run keeps " +
                       "preferences in memory, starting from the " + std::to_string(memory->Count()) +
                       " values it holds");
            return memory;
        }
        if (copied == Verdict::Unavailable) {
            std::string ignored;
            const std::optional<bool> exists = Exists(file, &ignored);
            // When it cannot be told whether the file exists, the message assumes that it does.
            Log::Error(what + (exists.value_or(true) ? " cannot be opened (" : " cannot be created (") +
                       reason + "); it is left untouched and preferences are kept in memory for this run");
            return OpenInMemory();
        }
        // Reading for the copy showed the file to be bad or newer after all, so that verdict
        // decides below.
        verdict = copied;
        reason = copyReason;
    }
    // A newer file stays under its own name, so the newer game still finds it.
    if (verdict == Verdict::Newer) {
        Log::Error(what + " cannot be used: " + reason +
                   "; it is left untouched and preferences are kept in memory for this run");
        return OpenInMemory();
    }
    return SetAsideAndStartFresh(file, reason);
}

std::unique_ptr<PrefsStore> PrefsStore::SetAsideAndStartFresh(const std::filesystem::path& file,
                                                              const std::string& reason) {
    const std::string what =
        "Stored preferences file " + file.string() + " could not be opened (" + reason + ")";
    std::filesystem::path aside;
    std::string moveError;
    // Nothing is created until the old file has been moved, so a failed move leaves it in place.
    if (!SetAside(file, &aside, &moveError)) {
        Log::Error(what + " and cannot be moved aside (" + moveError +
                   "); it is left untouched and preferences are kept in memory for this run");
        return OpenInMemory();
    }
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    std::string freshReason;
    if (store->OpenFile(file, &freshReason) == Verdict::Ok) {
        store->_setAside = aside;
        Log::Error(what + "; kept it as " + aside.string() + " and started a fresh one");
        return store;
    }
    Log::Error(what + "; kept it as " + aside.string() + ", but a fresh one cannot be created (" +
               freshReason + "); preferences are kept in memory for this run");
    auto memory = OpenInMemory();
    // Recorded here too, because the old file has been moved even though nothing replaced it.
    memory->_setAside = aside;
    return memory;
}

// The last resort of the opening paths. If even this fails, the store returned has no connection:
// writes return false and reads give their defaults.
std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    sqlite3* db = nullptr;
    std::string reason;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK || store->Attach(db, false, &reason) != Verdict::Ok) {
        // Only an allocation failure gets here; nothing sensible can continue.
        Log::Error("In-memory preferences cannot be created: " +
                   (reason.empty() ? sqlite3_errstr(rc) : reason));
        store->Close();
        // A connection that failed to open never reached _db, so Close could not release it. After
        // a failed Attach it did, and a second close here would be wrong.
        if (rc != SQLITE_OK) {
            sqlite3_close_v2(db);
        }
    }
    return store;
}

PrefsStore::~PrefsStore() {
    // A store destroyed within a scope drops that scope's writes instead of keeping half of them.
    if (_scopeDepth > 0 && _db) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Close();
}

// Gives 0 for an empty table and also when there is no connection or the query fails.
int64_t PrefsStore::Count() const {
    std::string count;
    return _db && QueryText(_db, "SELECT count(*) FROM prefs", &count) == SQLITE_ROW
               ? std::atoll(count.c_str())
               : 0;
}

// Statements go before their connection, which SQLite cannot fully release while any remain.
// Clearing the pointers makes a second call harmless, as when the destructor follows a failed
// open.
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

// Runs a bound write and leaves the statement ready for its next use, whether it worked or not.
bool PrefsStore::Step(sqlite3_stmt* statement, std::string_view what) {
    if (!statement) {
        return false;
    }
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) {
        // Outside a scope the statement has committed by itself and is announced at once. Inside
        // one, EndScope announces the whole scope after its COMMIT.
        if (_scopeDepth == 0) {
            Committed();
        }
        return true;
    }
    Log::Error("Stored preferences: " + std::string(what) + " failed: " + sqlite3_errmsg(_db));
    if (_scopeDepth > 0) {
        // Remembered so that EndScope rolls everything back, even if the caller ignores the false
        // returned here.
        _scopeFailed = true;
    }
    return false;
}

bool PrefsStore::InLostTransaction() const {
    // SQLite ends a transaction by itself after some errors (a full disk, a trigger's
    // RAISE(ROLLBACK)); a write now would commit on its own, outside the scope.
    return _scopeDepth > 0 && (_scopeFailed || !_db || sqlite3_get_autocommit(_db) != 0);
}

// The shared path of the setters: key and kind are bound here, and bindValue fills parameter 3.
// The insert replaces an existing row, so a key may change its kind.
bool PrefsStore::Put(std::string_view key, PrefKind kind,
                     const std::function<int(sqlite3_stmt*)>& bindValue) {
    if (!_put) {
        return false;
    }
    if (InLostTransaction()) {
        // Marks the scope as failed as well, so its final commit cannot report success without
        // this write.
        _scopeFailed = true;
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
    // The float is stored as its bit pattern, so it comes back exactly, NaN included. Going
    // through uint32_t keeps the number positive: 1.0f is stored as 1065353216 and -1.0f as
    // 3212836864, both within the range Fits accepts.
    auto bits = static_cast<int64_t>(compat::bit_cast<uint32_t>(value));
    return Put(key, PrefKind::Float, [bits](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, bits); });
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
    return Put(key, PrefKind::String, [value](sqlite3_stmt* s) {
        // The length counts bytes, so text with zero bytes inside is stored whole.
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

// What a row holds where its kind says otherwise, for the report.
std::string Describe(sqlite3_stmt* row) {
    switch (sqlite3_column_type(row, 1)) {
    case SQLITE_INTEGER:
        return "the number " + std::to_string(sqlite3_column_int64(row, 1));
    case SQLITE_FLOAT:
        return "the real number " + std::to_string(sqlite3_column_double(row, 1));
    case SQLITE_TEXT:
        return "text";
    case SQLITE_BLOB:
        return "binary data";
    default:
        return "nothing (NULL)";
    }
}

// Whether the value of `row` fits `kind` as the writers store it.
bool Fits(sqlite3_stmt* row, PrefKind kind) {
    // The type is asked for before any value is read, since reading a column as another type can
    // convert it.
    const int type = sqlite3_column_type(row, 1);
    if (kind == PrefKind::String) {
        return type == SQLITE_TEXT;
    }
    if (type != SQLITE_INTEGER) {
        return false;
    }
    const int64_t v = sqlite3_column_int64(row, 1);
    switch (kind) {
    case PrefKind::Int:
        // This range is what lets GetInt narrow the number without losing any of it; a long takes
        // any integer.
        return v >= INT32_MIN && v <= INT32_MAX;
    case PrefKind::Float:
        return v >= 0 && v <= static_cast<int64_t>(UINT32_MAX);
    case PrefKind::Bool:
        return v == 0 || v == 1;
    default:
        return true;
    }
}

} // namespace

// Returns the kind of a row whose value fits it, or nullopt for a damaged row. Callers must have
// stepped the statement onto a row first.
std::optional<PrefKind> PrefsStore::UsableKind(sqlite3_stmt* row, std::string_view key) const {
    // A kind that is not an integer becomes 0, which lies below PrefKind::Int and so counts as
    // unknown.
    const int64_t kind = sqlite3_column_type(row, 0) == SQLITE_INTEGER ? sqlite3_column_int64(row, 0) : 0;
    std::string problem;
    // Relies on Int being the lowest kind and Bool the highest, without gaps; a kind added after
    // Bool has to be let in here.
    if (kind < static_cast<int64_t>(PrefKind::Int) || kind > static_cast<int64_t>(PrefKind::Bool)) {
        problem = "an unknown kind";
    } else if (!Fits(row, static_cast<PrefKind>(kind))) {
        problem = Describe(row) + " where " + ToString(static_cast<PrefKind>(kind)) + " belongs";
    } else {
        return static_cast<PrefKind>(kind);
    }
    // Each damaged key is logged once per store, so a value read over and over does not flood the
    // log.
    if (_reportedDamaged.find(key) == _reportedDamaged.end()) {
        _reportedDamaged.emplace(key);
        Log::Error("Stored preferences: " + Quoted(key) + " holds " + problem + "; it reads as absent");
    }
    return std::nullopt;
}

// Reads the row of `key` and hands it to `read` when it holds a usable value of `kind`.
template <typename T, typename Read>
T PrefsStore::ReadAs(std::string_view key, PrefKind kind, T fallback, Read read) const {
    // The fallback is returned for a missing key, a damaged row, a failed read and a value of
    // another kind. Kinds are not converted: GetLong on a key written by SetInt gives the default.
    if (!_get) {
        return fallback;
    }
    BindKey(_get, key);
    T result = fallback;
    const int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW && UsableKind(_get, key) == kind) {
        result = read(_get);
    } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Log::Error("Stored preferences: reading " + Quoted(key) + " failed: " + sqlite3_errmsg(_db));
    }
    // Has to follow read, because column data is valid only until the reset. A statement left open
    // would also hold on to its view of the database.
    sqlite3_reset(_get);
    sqlite3_clear_bindings(_get);
    return result;
}

int32_t PrefsStore::GetInt(std::string_view key, int32_t defaultValue) const {
    return ReadAs(key, PrefKind::Int, defaultValue,
                  [](sqlite3_stmt* s) { return static_cast<int32_t>(sqlite3_column_int64(s, 1)); });
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    return ReadAs(key, PrefKind::Float, defaultValue, [](sqlite3_stmt* s) {
        return compat::bit_cast<float>(static_cast<uint32_t>(sqlite3_column_int64(s, 1)));
    });
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    return ReadAs(key, PrefKind::String, std::string(defaultValue), [](sqlite3_stmt* s) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        // The byte count is asked for after the text, so it describes the same form of the value
        // and keeps zero bytes inside it.
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 1))) : std::string();
    });
}

int64_t PrefsStore::GetLong(std::string_view key, int64_t defaultValue) const {
    return ReadAs(key, PrefKind::Long, defaultValue,
                  [](sqlite3_stmt* s) { return static_cast<int64_t>(sqlite3_column_int64(s, 1)); });
}

bool PrefsStore::GetBool(std::string_view key, bool defaultValue) const {
    return ReadAs(key, PrefKind::Bool, defaultValue,
                  [](sqlite3_stmt* s) { return sqlite3_column_int64(s, 1) != 0; });
}

// Takes the same path as ReadAs without asking for a certain kind. A damaged row gives nullopt, so
// HasKey agrees with the getters that it is absent.
std::optional<PrefKind> PrefsStore::KindOf(std::string_view key) const {
    if (!_get) {
        return std::nullopt;
    }
    BindKey(_get, key);
    std::optional<PrefKind> kind;
    int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW) {
        kind = UsableKind(_get, key);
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

// Deleting a key that is not there also returns true, since the statement succeeds without
// touching a row.
bool PrefsStore::DeleteKey(std::string_view key) {
    if (!_delete) {
        return false;
    }
    if (InLostTransaction()) {
        _scopeFailed = true;
        return false;
    }
    BindKey(_delete, key);
    return Step(_delete, "deleting " + Quoted(key));
}

bool PrefsStore::DeleteAll() {
    if (InLostTransaction()) {
        _scopeFailed = true;
        return false;
    }
    // Needs no null check of its own, because Step returns false for a missing statement.
    return Step(_deleteAll, "deleting every key");
}

// Writes are committed by the time their setter or scope returns, so this only moves journal
// contents into the main file. The passive mode does not wait for other users of the file, and
// inside a scope nothing is done.
void PrefsStore::Save() {
    if (_db && IsPersistent() && _scopeDepth == 0) {
        sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
}

void PrefsStore::Committed() {
    if (IsPersistent()) {
        StoredData::Changed();
    }
}

void PrefsStore::BeginScope() {
    // Only the outermost scope opens a transaction; inner ones just raise the depth.
    if (_scopeDepth++ > 0) {
        return;
    }
    _scopeFailed = false;
    // IMMEDIATE takes the write lock now, so a file held by another process fails here, after at
    // most the busy timeout, and not halfway through the writes.
    if (!Exec("BEGIN IMMEDIATE")) {
        Log::Error(std::string("Stored preferences: starting a transaction failed: ") +
                   (_db ? sqlite3_errmsg(_db) : "no database"));
        // The depth stays raised, so the matching EndScope still balances. Until then
        // InLostTransaction refuses the writes.
        _scopeFailed = true;
    }
}

// Closes one level, and only the outermost touches the database. If an inner scope is abandoned at
// depth 2, _scopeFailed is set, the outer commit returns false and the writes of both are rolled
// back.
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
            Committed();
            return true;
        }
        Log::Error(std::string("Stored preferences: committing a transaction failed: ") +
                   sqlite3_errmsg(_db));
    }
    // Also reached after a failed COMMIT, which can leave the transaction open; without this the
    // next BEGIN would fail.
    Exec("ROLLBACK");
    return false;
}

PrefsStore::Transaction::Transaction(PrefsStore& store) : _store(store) {
    _store.BeginScope();
}

PrefsStore::Transaction::~Transaction() {
    // A scope left without Commit, by an early return or an exception, is rolled back.
    if (!_done) {
        _store.EndScope(false);
    }
}

bool PrefsStore::Transaction::Commit() {
    if (_done) {
        return false;
    }
    // Set before the result is known: EndScope lowers the depth either way, and the destructor
    // must not do so again.
    _done = true;
    return _store.EndScope(true);
}

// Returns false if any write inside failed, even when the callback ignored it. An exception from
// writes skips Commit, and the destructor rolls back.
bool PrefsStore::Batch(const std::function<void()>& writes) {
    Transaction transaction(*this);
    writes();
    return transaction.Commit();
}

} // namespace platform
