#pragma once

#include "DevServerOptions.h"
#include "Endpoint.h"
#include "Fault.h"
#include "RecordStore.h"
#include "TrackerSettings.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gmdev {

// The local game-management backend, embeddable in a test or a tool: it serves the eleven
// endpoints of the protocol under "<base URL>/<endpoint>" (HTTPS with the certificate of its
// data directory, or plain HTTP on loopback), stores what it receives in the data directory's
// SQLite file and injects the faults it is told to. Requests are served on background threads;
// every method may be called from any thread.
//
// Typical use in a test:
//
//     gmdev::DevServerOptions options;
//     options.dataDir = temporaryDirectory;            // port 0: a free loopback port
//     gmdev::DevServer server(options);
//     std::string error;
//     ASSERT_TRUE(server.Start(error)) << error;
//     // point the client at server.BaseUrl() ("https://127.0.0.1:<port>/tracker") and let it
//     // trust server.CaFile()
//     server.AddFault("initialize:status:503:1", error);
//     ... run the client ...
//     EXPECT_EQ(server.Progress().size(), 1u);
//
// Answers: every answer is a JSON object whose "ServerReturnCode" is 0 when the request was
// accepted (see TrackerService for the error codes). "initialize" answers with "playerId" (the
// same id for the same game id and device id, 1 for the first player), "abTestId" and
// "abTestGroup" (when an A/B test is set), "gameSettings" and "settings" (JSON texts),
// "serverTime" (milliseconds since 1970-01-01 UTC) and "qualitySetting" (when set).
// "updatePlayerAppsFlyerAttributes" answers with "refSource", "refCampaign", "refAdGroup" and
// "refCreative" where the conversion data carries them. Calls with "playerId" need a player
// created by "initialize" for the same game. A wrong method gets HTTP 405, an unknown path 404,
// a broken form 400, a body over the size limit 413: all with a JSON envelope, none stored
// beyond the request log.
class DevServer {
public:
    explicit DevServer(DevServerOptions options);
    // Stops the server when it runs.
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Opens the data directory (creating it, its record file and, for HTTPS, its certificates
    // when missing), binds the address and serves on a background thread; returns once the
    // port is bound, so requests may be sent at once. Sets SIGPIPE to be ignored in the whole
    // process (a dropped connection must not end it). Returns false and sets `error` when the
    // options are unusable, the data directory cannot be used or the port cannot be bound; also
    // when it already runs.
    bool Start(std::string& error);

    // Stops serving: closes the listening socket, cuts open connections (a delayed answer ends
    // its wait and is not sent) and waits for the serving threads. The records stay readable and
    // Start may be called again. Does nothing when not running.
    void Stop();

    bool IsRunning() const;

    // The bound port while running (the one picked when the options said 0); 0 otherwise.
    int Port() const;

    // "https://127.0.0.1:<port>/tracker" (or "http://...", "[::1]" for IPv6) while running;
    // empty otherwise.
    std::string BaseUrl() const;

    // The CA certificate file clients must trust for HTTPS; empty for plain HTTP or before Start.
    std::filesystem::path CaFile() const;

    // What Start did to the certificates ("created a new certificate authority ...").
    std::vector<std::string> StartNotes() const;

    // Puts a fault in force (see Fault and FaultTable for the rules); takes effect with the next
    // request.
    void AddFault(const Fault& fault);
    // The same from the command-line form ENDPOINT:KIND[:VALUE][:COUNT]; returns false and sets
    // `error` when the text is not a fault.
    bool AddFault(std::string_view text, std::string& error);
    // Removes every fault.
    void ClearFaults();
    // The faults in force, with their remaining counts.
    std::vector<Fault> Faults() const;

    // What "initialize" hands out; a change applies to the next "initialize".
    TrackerSettings Settings() const;
    void SetSettings(TrackerSettings settings);

    // The records, oldest first (empty before the first Start; still readable after Stop).
    std::vector<RecordStore::RequestRow> Requests() const;
    std::vector<RecordStore::PlayerRow> Players() const;
    std::vector<RecordStore::ProgressRow> Progress() const;
    std::vector<RecordStore::LegacySessionRow> LegacySessions() const;
    std::vector<RecordStore::SessionRecordRow> SessionRecords() const;
    std::vector<RecordStore::KeyConfirmationRow> KeyConfirmations() const;
    std::vector<RecordStore::AttributeRow> Attributes() const;
    std::vector<RecordStore::PerformanceRow> PerformanceReports() const;

    // How many requests to `endpoint` have arrived, whatever their answer.
    std::size_t RequestCount(Endpoint endpoint) const;

    // The records as the "dump" command prints them.
    std::vector<std::string> DumpLines() const;

    // Whether `address` may be listened on: an IPv4 or IPv6 literal or "localhost", and for plain
    // HTTP (`useTls` false) a loopback one. Sets `error` to the reason when not.
    static bool CheckBindAddress(const std::string& address, bool useTls, std::string& error);

    // Whether `address` is "localhost" or a loopback literal (127.0.0.0/8, ::1).
    static bool IsLoopbackAddress(const std::string& address);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace gmdev
