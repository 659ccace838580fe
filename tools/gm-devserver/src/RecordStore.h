#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace gmdev {

// Everything the server has received, in one SQLite file: the log of every request and the
// records the accepted requests produced (players, progress steps, session records, confirmed
// keys, player attributes, performance reports). Safe to use from several threads; every write
// happens inside one short transaction per request.
class RecordStore {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    // One received request, whatever became of it.
    struct RequestRow {
        std::int64_t id = 0;
        std::int64_t receivedAtMs = 0; // server clock, milliseconds since 1970-01-01 UTC
        std::string method;
        std::string path;
        std::string endpoint;                // the endpoint name; empty when the path named none
        Fields fields;                       // as decoded from the body, in order; the secret key is masked
        int status = 0;                      // HTTP status answered; 0 when the connection was dropped
        std::optional<int> serverReturnCode; // "ServerReturnCode" answered, when a JSON body was sent
        std::string fault;                   // faults applied, comma-separated; empty when none
        std::string error;                   // why the request was refused; empty when accepted
    };

    // A player, created by the first "initialize" of a (game id, device id) pair.
    struct PlayerRow {
        std::int64_t playerId = 0;
        int gameId = 0;
        std::string deviceId;
        int platform = 0;
        int environment = 0;
        std::string lang;
        std::string deviceModel;
        std::string deviceOs;
        std::string clientVersion;
        int userAge = 0;
        std::string advertiserId; // the latest one received; empty when none
        std::string pushToken;    // the latest one received; empty when none
        int abTestId = 0;         // 0 when the player is in no A/B test
        int abTestGroup = 0;
        std::int64_t createdAtMs = 0;
        std::int64_t lastSeenAtMs = 0;
        int initializeCount = 0;
    };

    // One record of an accepted "updatePlayerProgress".
    struct ProgressRow {
        std::int64_t requestId = 0;
        std::int64_t playerId = 0;
        std::string stepName;
        int stepCount = 0;
        int stepDuration = 0; // seconds
        int status = 0;       // 1 succeeded, 0 not
    };

    // One accepted legacy "updateSession".
    struct LegacySessionRow {
        std::int64_t requestId = 0;
        std::int64_t playerId = 0;
        int duration = 0;
        int rewardedWatched = 0;
        int interstitialWatched = 0;
        int bannerWatched = 0;
        int estBannerRevenue = 0;
        int estInterstitialRevenue = 0;
        int estRewardedRevenue = 0;
    };

    // One session record of an accepted "updateSessionData".
    struct SessionRecordRow {
        std::int64_t requestId = 0;
        std::int64_t playerId = 0;
        std::string key;
        int duration = 0;           // seconds
        std::string impressionData; // the impression container's JSON text, "{}" when none
        bool resend = false;        // an identical record (key, duration, impressions) came earlier
        bool confirmed = false;     // its key arrived in an accepted "updateSessionDataSuccess"
    };

    // One key of an accepted "updateSessionDataSuccess".
    struct KeyConfirmationRow {
        std::int64_t requestId = 0;
        std::string key;
        bool known = false; // a session record with this key had been received
    };

    // One accepted player-attribute call: "payment", "updatePlayerAbTestAttributes",
    // "updatePlayerAdvertiserId", "updatePlayerAppsFlyerAttributes" or "updatePlayerPushAttributes".
    struct AttributeRow {
        std::int64_t requestId = 0;
        std::int64_t playerId = 0;
        std::string endpoint;
        Fields fields; // the call's own fields, without the common ones and "playerId"
    };

    // One accepted "performance" report.
    struct PerformanceRow {
        std::int64_t requestId = 0;
        int gameId = 0;
        std::string deviceModel;
        std::string deviceOs;
        int qualitySetting = 0;
        int initialFps = 0;
        int finalFps = 0;
    };

    // The writes of one request, made inside one transaction that holds the store for itself.
    // Commit() makes them durable; a writer destroyed without Commit() rolls them back. Every
    // method throws std::runtime_error when SQLite fails.
    class Writer {
    public:
        Writer(Writer&&) = delete;
        ~Writer();

        std::int64_t AddRequest(const RequestRow& row);
        void FinishRequest(std::int64_t requestId, int status, std::optional<int> serverReturnCode,
                           const std::string& error);
        std::optional<PlayerRow> FindPlayer(std::int64_t playerId);
        std::optional<PlayerRow> FindPlayerByDevice(int gameId, const std::string& deviceId);
        // Stores a new player and returns its id (1 for the first player, then counting up).
        std::int64_t InsertPlayer(const PlayerRow& row);
        void UpdatePlayer(const PlayerRow& row);
        void AddProgress(const ProgressRow& row);
        void AddLegacySession(const LegacySessionRow& row);
        // Stores the record; marks it as a resend when an earlier request held an identical one.
        void AddSessionRecord(const SessionRecordRow& row);
        // Records the key and marks the session records with this key as confirmed; returns
        // whether any such record exists.
        bool ConfirmKey(std::int64_t requestId, const std::string& key);
        void AddAttribute(const AttributeRow& row);
        void AddPerformance(const PerformanceRow& row);
        void Commit();

    private:
        friend class RecordStore;
        explicit Writer(RecordStore& store);
        RecordStore& _store;
        std::unique_lock<std::mutex> _lock;
        bool _done = false;
    };

    // Opens the store file, creating it and its tables when needed (unless `readOnly`). Returns
    // none and sets `error` when the file cannot be opened or was written by a newer schema.
    static std::unique_ptr<RecordStore> Open(const std::filesystem::path& file, bool readOnly,
                                             std::string& error);
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Starts the writes of one request (blocks while another request writes).
    Writer Write();

    // Read-only views, in the order things were received. On a SQLite failure they return what
    // they had read so far.
    std::vector<RequestRow> Requests() const;
    std::vector<PlayerRow> Players() const;
    std::vector<ProgressRow> Progress() const;
    std::vector<LegacySessionRow> LegacySessions() const;
    std::vector<SessionRecordRow> SessionRecords() const;
    std::vector<KeyConfirmationRow> KeyConfirmations() const;
    std::vector<AttributeRow> Attributes() const;
    std::vector<PerformanceRow> PerformanceReports() const;

private:
    explicit RecordStore(sqlite3* db) : _db(db) {}
    sqlite3* _db;
    mutable std::mutex _mutex;
};

} // namespace gmdev
