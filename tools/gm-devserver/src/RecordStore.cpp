/*
 * Keeps requests, and the data taken from them, in a SQLite file. Open checks the schema version
 * and, for a writable store, creates the tables; after that, changes go through a Writer, which
 * holds the store's mutex and one transaction until it is destroyed. Without a Commit the Writer
 * rolls everything back. The reading methods take the same mutex for one query each and return
 * copies, so a thread that holds a Writer must not call them. Writer methods throw on a SQLite
 * failure, while the readers return the rows they have so far.
 */
#include "RecordStore.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <stdexcept>

namespace gmdev {

namespace {

// Written to the file's user_version by Open, which refuses files with a higher number. Raising it
// does not change tables that exist already, because the schema uses CREATE TABLE IF NOT EXISTS; a
// new column in an old file needs its own ALTER step.
constexpr int SchemaVersion = 1;

// Most tables point back to the request that brought the data through request_id. AUTOINCREMENT
// keeps a player id from being given out again after a row is deleted, and the UNIQUE pair allows
// one player per game and device. The key in session_records is indexed but not unique, since a
// resent record is stored as another row.
constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS requests (
    id INTEGER PRIMARY KEY,
    received_at INTEGER NOT NULL,
    method TEXT NOT NULL,
    path TEXT NOT NULL,
    endpoint TEXT NOT NULL,
    fields TEXT NOT NULL,
    status INTEGER NOT NULL DEFAULT 0,
    server_return_code INTEGER,
    fault TEXT NOT NULL DEFAULT '',
    error TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS players (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    game_id INTEGER NOT NULL,
    device_id TEXT NOT NULL,
    platform INTEGER NOT NULL,
    environment INTEGER NOT NULL,
    lang TEXT NOT NULL,
    device_model TEXT NOT NULL,
    device_os TEXT NOT NULL,
    client_version TEXT NOT NULL,
    user_age INTEGER NOT NULL,
    advertiser_id TEXT NOT NULL,
    push_token TEXT NOT NULL,
    ab_test_id INTEGER NOT NULL,
    ab_test_group INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    last_seen_at INTEGER NOT NULL,
    initialize_count INTEGER NOT NULL,
    UNIQUE (game_id, device_id)
);
CREATE TABLE IF NOT EXISTS progress (
    id INTEGER PRIMARY KEY,
    request_id INTEGER NOT NULL REFERENCES requests(id),
    player_id INTEGER NOT NULL,
    step_name TEXT NOT NULL,
    step_count INTEGER NOT NULL,
    step_duration INTEGER NOT NULL,
    status INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS legacy_sessions (
    id INTEGER PRIMARY KEY,
    request_id INTEGER NOT NULL REFERENCES requests(id),
    player_id INTEGER NOT NULL,
    duration INTEGER NOT NULL,
    rewarded_watched INTEGER NOT NULL,
    interstitial_watched INTEGER NOT NULL,
    banner_watched INTEGER NOT NULL,
    est_banner_revenue INTEGER NOT NULL,
    est_interstitial_revenue INTEGER NOT NULL,
    est_rewarded_revenue INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS session_records (
    id INTEGER PRIMARY KEY,
    request_id INTEGER NOT NULL REFERENCES requests(id),
    player_id INTEGER NOT NULL,
    key TEXT NOT NULL,
    duration INTEGER NOT NULL,
    impression_data TEXT NOT NULL,
    resend INTEGER NOT NULL,
    confirmed INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS session_records_key ON session_records (key);
CREATE TABLE IF NOT EXISTS session_keys (
    id INTEGER PRIMARY KEY,
    request_id INTEGER NOT NULL REFERENCES requests(id),
    key TEXT NOT NULL,
    known INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS attributes (
    id INTEGER PRIMARY KEY,
    request_id INTEGER NOT NULL REFERENCES requests(id),
    player_id INTEGER NOT NULL,
    endpoint TEXT NOT NULL,
    fields TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS performance (
    id INTEGER PRIMARY KEY,
    request_id INTEGER NOT NULL REFERENCES requests(id),
    game_id INTEGER NOT NULL,
    device_model TEXT NOT NULL,
    device_os TEXT NOT NULL,
    quality_setting INTEGER NOT NULL,
    initial_fps INTEGER NOT NULL,
    final_fps INTEGER NOT NULL
);
)sql";

// Reads the connection's latest error, so it must be called before any other SQLite call on the
// same connection replaces that message.
[[noreturn]] void Fail(sqlite3* db, const char* what) {
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

void Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied and freed before the throw leaves the
        // function.
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

// One prepared statement; binds by position from 1 and reads columns from 0.
class Statement {
public:
    // If preparing fails, the destructor does not run, but SQLite leaves the statement pointer
    // null in that case and nothing leaks.
    Statement(sqlite3* db, const char* sql) : _db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) {
            Fail(db, "prepare");
        }
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    // A copy would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(_stmt, index, value));
        return *this;
    }
    Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    // Stores 0 or 1. Text must be passed as std::string, because a bare character pointer would
    // convert to bool and pick this overload.
    Statement& Bind(int index, bool value) { return Bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
    Statement& Bind(int index, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once. Callers pass temporaries such as
        // the result of FieldsToJson, which are gone by the time Step runs. The explicit length
        // keeps embedded zero bytes, and an empty string is stored as empty text, not as NULL.
        Check(
            sqlite3_bind_text(_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // An empty optional becomes SQL NULL, which keeps "no return code" apart from a return code of
    // 0.
    Statement& Bind(int index, std::optional<int> value) {
        if (value) {
            return Bind(index, *value);
        }
        Check(sqlite3_bind_null(_stmt, index));
        return *this;
    }
    // Binds the values to positions 1, 2, ... in order.
    template <class... V>
    Statement& BindAll(const V&... values) {
        // The comma fold runs from left to right, so the first value goes to position 1. One value
        // too many makes SQLite report a range error, which throws; one too few leaves the last
        // placeholder NULL without an error from the bind.
        int index = 0;
        (Bind(++index, values), ...);
        return *this;
    }

    // True while a row is available.
    bool Step() {
        // An INSERT or UPDATE without a RETURNING clause runs to its end in one call and gives
        // false. Any result other than a row or the end, such as a broken constraint or a busy
        // timeout, throws.
        const int rc = sqlite3_step(_stmt);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc != SQLITE_DONE) {
            Fail(_db, "step");
        }
        return false;
    }

    std::int64_t Int64(int column) const { return sqlite3_column_int64(_stmt, column); }
    int Int(int column) const { return sqlite3_column_int(_stmt, column); }
    // Ask this before reading the column as another type, because SQLite does not define the
    // reported type after a conversion.
    bool IsNull(int column) const { return sqlite3_column_type(_stmt, column) == SQLITE_NULL; }
    std::string Text(int column) const {
        // The text is fetched before its byte count, so that the count belongs to the UTF-8 form.
        // NULL comes back as an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(_stmt, column))) : "";
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) {
            Fail(_db, "bind");
        }
    }
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
};

// Writes an array of pairs instead of an object, so order and repeated names survive: a=1 followed
// by a=2 becomes [["a","1"],["a","2"]]. Invalid UTF-8 is replaced, so the stored text can differ
// from the bytes received.
std::string FieldsToJson(const RecordStore::Fields& fields) {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& [name, value] : fields) {
        array.push_back({name, value});
    }
    return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The reverse of FieldsToJson. Text that is not a JSON array gives no fields, and an entry that is
// not a pair of strings is skipped while the others are kept.
RecordStore::Fields FieldsFromJson(const std::string& text) {
    RecordStore::Fields fields;
    const nlohmann::json array = nlohmann::json::parse(text, nullptr, false);
    if (!array.is_array()) {
        return fields;
    }
    for (const auto& pair : array) {
        if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string()) {
            fields.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
        }
    }
    return fields;
}

// The order here is a contract with ReadPlayer, which reads by position. A column added in the
// middle shifts every later index there.
constexpr const char* PlayerColumns =
    "id, game_id, device_id, platform, environment, lang, device_model, device_os, client_version, user_age, "
    "advertiser_id, push_token, ab_test_id, ab_test_group, created_at, last_seen_at, initialize_count";

RecordStore::PlayerRow ReadPlayer(const Statement& s) {
    RecordStore::PlayerRow row;
    row.playerId = s.Int64(0);
    row.gameId = s.Int(1);
    row.deviceId = s.Text(2);
    row.platform = s.Int(3);
    row.environment = s.Int(4);
    row.lang = s.Text(5);
    row.deviceModel = s.Text(6);
    row.deviceOs = s.Text(7);
    row.clientVersion = s.Text(8);
    row.userAge = s.Int(9);
    row.advertiserId = s.Text(10);
    row.pushToken = s.Text(11);
    row.abTestId = s.Int(12);
    row.abTestGroup = s.Int(13);
    row.createdAtMs = s.Int64(14);
    row.lastSeenAtMs = s.Int64(15);
    row.initializeCount = s.Int(16);
    return row;
}

// Runs a query and collects one row per result row; stops quietly at a SQLite failure.
template <typename Row, typename Reader>
std::vector<Row> Query(sqlite3* db, std::mutex& mutex, const std::string& sql, Reader read) {
    // Held for the whole query, since the connection is opened without SQLite's own locking. The
    // mutex is not recursive, so `read` must not call back into the store.
    std::lock_guard lock(mutex);
    std::vector<Row> rows;
    // Callers cannot tell a failed query from a table with no rows, because both can give an empty
    // list.
    try {
        Statement s(db, sql.c_str());
        while (s.Step()) {
            rows.push_back(read(s));
        }
    } catch (const std::exception&) {
        // The views are for inspection; a partial answer beats none.
    }
    return rows;
}

} // namespace

std::unique_ptr<RecordStore> RecordStore::Open(const std::filesystem::path& file, bool readOnly,
                                               std::string& error) {
    sqlite3* db = nullptr;
    const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // NOMUTEX turns off SQLite's locking of the connection, which leaves the store's mutex to keep
    // threads apart.
    if (sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a connection that holds the error text, so the message
        // is read first and the connection closed afterwards. Closing a null one does nothing.
        error = "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    // The store owns the connection from here on, so each early return below closes it through the
    // destructor, which also drops an unfinished transaction.
    std::unique_ptr<RecordStore> store(new RecordStore(db));
    try {
        // Waits up to five seconds for a lock held by another connection before giving up with a
        // busy error.
        sqlite3_busy_timeout(db, 5000);
        int version = 0;
        {
            // The inner block finalizes this statement before the journal mode is changed; a
            // statement still standing on a row would keep its read open.
            Statement s(db, "PRAGMA user_version");
            if (s.Step()) {
                version = s.Int(0);
            }
        }
        if (version > SchemaVersion) {
            error = file.string() + " was written by a newer gm-devserver (schema " +
                    std::to_string(version) + ")";
            return nullptr;
        }
        if (!readOnly) {
            // The journal mode has to be set outside a transaction, hence before BEGIN. In WAL
            // mode other connections can read while one writes; with synchronous NORMAL a power
            // cut may lose the latest commits but does not corrupt the database.
            Exec(db, "PRAGMA journal_mode=WAL");
            Exec(db, "PRAGMA synchronous=NORMAL");
            // Takes the write lock before the tables are looked at, so two processes that open a
            // new file take turns. Tables and version number are committed together, so a nonzero
            // version implies that the tables exist.
            Exec(db, "BEGIN IMMEDIATE");
            Exec(db, Schema);
            Exec(db, ("PRAGMA user_version=" + std::to_string(SchemaVersion)).c_str());
            Exec(db, "COMMIT");
        } else if (version == 0) {
            // A user_version of 0 is what SQLite reports when none was ever set. A read-only store
            // cannot create the tables, so it stops here instead of failing in later queries.
            error = file.string() + " holds no gm-devserver records";
            return nullptr;
        }
    } catch (const std::exception& e) {
        error = "cannot use " + file.string() + ": " + e.what();
        return nullptr;
    }
    return store;
}

// A Writer refers to the store and uses its connection in its destructor, so it must be gone
// before the store is.
RecordStore::~RecordStore() {
    sqlite3_close(_db);
}

RecordStore::Writer RecordStore::Write() {
    // The result is built directly in the caller's variable, so the lock and the transaction are
    // taken once.
    return Writer(*this);
}

// The mutex comes first, so another thread's statements cannot slip into this transaction.
// IMMEDIATE takes the database write lock at once, which means a FindPlayer followed by an
// InsertPlayer cannot be overtaken by another process. If BEGIN throws, the lock member is
// released again.
RecordStore::Writer::Writer(RecordStore& store) : _store(store), _lock(store._mutex) {
    Exec(_store._db, "BEGIN IMMEDIATE");
}

RecordStore::Writer::~Writer() {
    if (!_done) {
        // Calls SQLite directly because Exec can throw, and an exception leaving a destructor
        // would end the program. The mutex is released only after this body, when the members are
        // destroyed.
        sqlite3_exec(_store._db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void RecordStore::Writer::Commit() {
    Exec(_store._db, "COMMIT");
    // Set only after COMMIT succeeded, so a failed commit is still rolled back by the destructor.
    // Statements run on this Writer after a commit are outside the transaction and take effect one
    // by one.
    _done = true;
}

// The id in `row` is ignored. The returned id is the one the other rows carry as their requestId,
// so a request is added before the data taken from it.
std::int64_t RecordStore::Writer::AddRequest(const RequestRow& row) {
    Statement s(_store._db, "INSERT INTO requests (received_at, method, path, endpoint, fields, status, "
                            "server_return_code, fault, error) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    s.BindAll(row.receivedAtMs, row.method, row.path, row.endpoint, FieldsToJson(row.fields), row.status,
              row.serverReturnCode, row.fault, row.error);
    s.Step();
    return sqlite3_last_insert_rowid(_store._db);
}

// Replaces the status, return code and error stored by AddRequest; fields and fault stay as they
// were. An id that does not exist changes nothing and raises no error.
void RecordStore::Writer::FinishRequest(std::int64_t requestId, int status,
                                        std::optional<int> serverReturnCode, const std::string& error) {
    Statement s(_store._db, "UPDATE requests SET status = ?, server_return_code = ?, error = ? WHERE id = ?");
    s.BindAll(status, serverReturnCode, error, requestId);
    s.Step();
}

std::optional<RecordStore::PlayerRow> RecordStore::Writer::FindPlayer(std::int64_t playerId) {
    Statement s(_store._db, (std::string("SELECT ") + PlayerColumns + " FROM players WHERE id = ?").c_str());
    s.Bind(1, playerId);
    if (s.Step()) {
        return ReadPlayer(s);
    }
    return std::nullopt;
}

// The UNIQUE pair of game and device allows at most one match, so a single Step is enough.
std::optional<RecordStore::PlayerRow> RecordStore::Writer::FindPlayerByDevice(int gameId,
                                                                              const std::string& deviceId) {
    Statement s(_store._db,
                (std::string("SELECT ") + PlayerColumns + " FROM players WHERE game_id = ? AND device_id = ?")
                    .c_str());
    s.BindAll(gameId, deviceId);
    if (s.Step()) {
        return ReadPlayer(s);
    }
    return std::nullopt;
}

// Ignores the playerId in `row` and returns the new one. A second player with the same game and
// device breaks the UNIQUE rule and throws, so look the device up first.
std::int64_t RecordStore::Writer::InsertPlayer(const PlayerRow& row) {
    Statement s(_store._db,
                "INSERT INTO players (game_id, device_id, platform, environment, lang, device_model, "
                "device_os, client_version, user_age, advertiser_id, push_token, ab_test_id, "
                "ab_test_group, created_at, last_seen_at, initialize_count) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    s.BindAll(row.gameId, row.deviceId, row.platform, row.environment, row.lang, row.deviceModel,
              row.deviceOs, row.clientVersion, row.userAge, row.advertiserId, row.pushToken, row.abTestId,
              row.abTestGroup, row.createdAtMs, row.lastSeenAtMs, row.initializeCount);
    s.Step();
    return sqlite3_last_insert_rowid(_store._db);
}

// Overwrites all columns except the id, game, device and creation time. initialize_count is stored
// as given, not increased here: a caller that wants 3 to become 4 must pass 4.
void RecordStore::Writer::UpdatePlayer(const PlayerRow& row) {
    Statement s(_store._db,
                "UPDATE players SET platform = ?, environment = ?, lang = ?, device_model = ?, "
                "device_os = ?, client_version = ?, user_age = ?, advertiser_id = ?, push_token = ?, "
                "ab_test_id = ?, ab_test_group = ?, last_seen_at = ?, initialize_count = ? "
                "WHERE id = ?");
    s.BindAll(row.platform, row.environment, row.lang, row.deviceModel, row.deviceOs, row.clientVersion,
              row.userAge, row.advertiserId, row.pushToken, row.abTestId, row.abTestGroup, row.lastSeenAtMs,
              row.initializeCount, row.playerId);
    s.Step();
}

void RecordStore::Writer::AddProgress(const ProgressRow& row) {
    Statement s(_store._db,
                "INSERT INTO progress (request_id, player_id, step_name, step_count, step_duration, "
                "status) VALUES (?, ?, ?, ?, ?, ?)");
    s.BindAll(row.requestId, row.playerId, row.stepName, row.stepCount, row.stepDuration, row.status);
    s.Step();
}

void RecordStore::Writer::AddLegacySession(const LegacySessionRow& row) {
    Statement s(_store._db,
                "INSERT INTO legacy_sessions (request_id, player_id, duration, rewarded_watched, "
                "interstitial_watched, banner_watched, est_banner_revenue, est_interstitial_revenue, "
                "est_rewarded_revenue) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The watched counts run rewarded, interstitial, banner, while the revenues run banner,
    // interstitial, rewarded. All are integers, so a swap would go unnoticed by the compiler.
    s.BindAll(row.requestId, row.playerId, row.duration, row.rewardedWatched, row.interstitialWatched,
              row.bannerWatched, row.estBannerRevenue, row.estInterstitialRevenue, row.estRewardedRevenue);
    s.Step();
}

// Works out the resend flag itself and ignores the resend and confirmed values in `row`; a new row
// starts unconfirmed even if its key was confirmed before.
void RecordStore::Writer::AddSessionRecord(const SessionRecordRow& row) {
    bool resend = false;
    {
        // A resend has the same key, duration and impression data as a row from a different
        // request. If request 4 stored key "a" with 30 s, the same data in request 7 is a resend,
        // but with 31 s it is not; a repeat within one request does not count either.
        Statement s(_store._db, "SELECT 1 FROM session_records WHERE key = ? AND duration = ? AND "
                                "impression_data = ? AND request_id <> ? LIMIT 1");
        s.BindAll(row.key, row.duration, row.impressionData, row.requestId);
        resend = s.Step();
    }
    Statement s(_store._db,
                "INSERT INTO session_records (request_id, player_id, key, duration, impression_data, "
                "resend) VALUES (?, ?, ?, ?, ?, ?)");
    s.BindAll(row.requestId, row.playerId, row.key, row.duration, row.impressionData, resend);
    s.Step();
}

bool RecordStore::Writer::ConfirmKey(std::int64_t requestId, const std::string& key) {
    bool known = false;
    {
        // Marks every row with this key, whichever player or request it came from, so a record and
        // its resends are confirmed together.
        Statement s(_store._db, "UPDATE session_records SET confirmed = 1 WHERE key = ?");
        s.Bind(1, key);
        s.Step();
        // Must be read before the INSERT below, which would set the count to 1. SQLite counts
        // matched rows even if the value stays the same, so confirming a key twice gives true both
        // times.
        known = sqlite3_changes(_store._db) > 0;
    }
    // Unknown keys are logged as well, with known = 0, so the table shows each confirmation that
    // arrived.
    Statement s(_store._db, "INSERT INTO session_keys (request_id, key, known) VALUES (?, ?, ?)");
    s.BindAll(requestId, key, known);
    s.Step();
    return known;
}

void RecordStore::Writer::AddAttribute(const AttributeRow& row) {
    Statement s(_store._db,
                "INSERT INTO attributes (request_id, player_id, endpoint, fields) VALUES (?, ?, ?, ?)");
    s.BindAll(row.requestId, row.playerId, row.endpoint, FieldsToJson(row.fields));
    s.Step();
}

// Tied to a game and a device model, not to a player; the table has no player column.
void RecordStore::Writer::AddPerformance(const PerformanceRow& row) {
    Statement s(_store._db, "INSERT INTO performance (request_id, game_id, device_model, device_os, "
                            "quality_setting, initial_fps, final_fps) VALUES (?, ?, ?, ?, ?, ?, ?)");
    s.BindAll(row.requestId, row.gameId, row.deviceModel, row.deviceOs, row.qualitySetting, row.initialFps,
              row.finalFps);
    s.Step();
}

std::vector<RecordStore::RequestRow> RecordStore::Requests() const {
    return Query<RequestRow>(
        _db, _mutex,
        "SELECT id, received_at, method, path, endpoint, fields, status, server_return_code, "
        "fault, error FROM requests ORDER BY id",
        [](const Statement& s) {
            RequestRow row;
            row.id = s.Int64(0);
            row.receivedAtMs = s.Int64(1);
            row.method = s.Text(2);
            row.path = s.Text(3);
            row.endpoint = s.Text(4);
            row.fields = FieldsFromJson(s.Text(5));
            row.status = s.Int(6);
            // Reading a NULL column as an integer gives 0, so without this test a missing return
            // code would look like a code of 0.
            if (!s.IsNull(7)) {
                row.serverReturnCode = s.Int(7);
            }
            row.fault = s.Text(8);
            row.error = s.Text(9);
            return row;
        });
}

std::vector<RecordStore::PlayerRow> RecordStore::Players() const {
    return Query<PlayerRow>(_db, _mutex, std::string("SELECT ") + PlayerColumns + " FROM players ORDER BY id",
                            ReadPlayer);
}

std::vector<RecordStore::ProgressRow> RecordStore::Progress() const {
    return Query<ProgressRow>(_db, _mutex,
                              "SELECT request_id, player_id, step_name, step_count, step_duration, status "
                              "FROM progress ORDER BY id",
                              [](const Statement& s) {
                                  // The values fill the struct by position, so the SELECT list and
                                  // the member order must change together; the same holds for the
                                  // readers below.
                                  return ProgressRow{s.Int64(0), s.Int64(1), s.Text(2),
                                                     s.Int(3),   s.Int(4),   s.Int(5)};
                              });
}

std::vector<RecordStore::LegacySessionRow> RecordStore::LegacySessions() const {
    return Query<LegacySessionRow>(
        _db, _mutex,
        "SELECT request_id, player_id, duration, rewarded_watched, interstitial_watched, banner_watched, "
        "est_banner_revenue, est_interstitial_revenue, est_rewarded_revenue FROM legacy_sessions ORDER BY id",
        [](const Statement& s) {
            return LegacySessionRow{s.Int64(0), s.Int64(1), s.Int(2), s.Int(3), s.Int(4),
                                    s.Int(5),   s.Int(6),   s.Int(7), s.Int(8)};
        });
}

// Returns resends as rows of their own, in the order they were inserted, with the flags that
// AddSessionRecord and ConfirmKey set.
std::vector<RecordStore::SessionRecordRow> RecordStore::SessionRecords() const {
    return Query<SessionRecordRow>(_db, _mutex,
                                   "SELECT request_id, player_id, key, duration, impression_data, resend, "
                                   "confirmed FROM session_records ORDER BY id",
                                   [](const Statement& s) {
                                       return SessionRecordRow{s.Int64(0),   s.Int64(1), s.Text(2),
                                                               s.Int(3),     s.Text(4),  s.Int(5) != 0,
                                                               s.Int(6) != 0};
                                   });
}

std::vector<RecordStore::KeyConfirmationRow> RecordStore::KeyConfirmations() const {
    return Query<KeyConfirmationRow>(
        _db, _mutex, "SELECT request_id, key, known FROM session_keys ORDER BY id", [](const Statement& s) {
            return KeyConfirmationRow{s.Int64(0), s.Text(1), s.Int(2) != 0};
        });
}

std::vector<RecordStore::AttributeRow> RecordStore::Attributes() const {
    return Query<AttributeRow>(
        _db, _mutex, "SELECT request_id, player_id, endpoint, fields FROM attributes ORDER BY id",
        [](const Statement& s) {
            // Attributes whose stored JSON cannot be read still give a row, with an empty field
            // list.
            return AttributeRow{s.Int64(0), s.Int64(1), s.Text(2), FieldsFromJson(s.Text(3))};
        });
}

std::vector<RecordStore::PerformanceRow> RecordStore::PerformanceReports() const {
    return Query<PerformanceRow>(_db, _mutex,
                                 "SELECT request_id, game_id, device_model, device_os, quality_setting, "
                                 "initial_fps, final_fps FROM performance ORDER BY id",
                                 [](const Statement& s) {
                                     return PerformanceRow{s.Int64(0), s.Int(1), s.Text(2), s.Text(3),
                                                           s.Int(4),   s.Int(5), s.Int(6)};
                                 });
}

} // namespace gmdev
