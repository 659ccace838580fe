#pragma once
// The backend client against the real local game-management server (gm-devserver, embedded) on a
// loopback port, with the engine on the manual clock. Network I/O is real: before every frame the
// fixture lets the HTTP transfers in flight finish (bounded by wall time), so what a test sees
// does not depend on how fast the machine answers, and the manual clock alone decides when
// timers and retries fire. An "app run" is an engine with the controller in its first scene;
// Restart ends one run (optionally the way a phone does: focus loss, pause, then the process
// ends) and starts the next on the same stored preferences file.
#include "DevServer.h"
#include "backend/VanGm.h"
#include "backend/VanGmController.h"
#include "backend/VanGmControllerBase.h"
#include "backend/VanGmIDFAController.h"
#include "backend/VanGmTransport.h"
#include "foundation/DateTimeExtensions.h"
#include "foundation/DebugModeOn.h"
#include "platform/device/Device.h"
#include "platform/http/HttpClient.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/Engine.h"
#include "platform/services/OutsideSdks.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace backendtest {

inline constexpr int32_t TestGameId = 4242;
inline constexpr const char* TestSecretKey = "tr4ck3r-S3cret-key-9f2c";

/// One call the client started.
struct SentCall {
    std::string endpoint; // the path after the base URL, without the slash
    std::vector<std::pair<std::string, std::string>> fields;
    platform::HttpRequestOptions options;
    double at = 0; // the run's real time when it started

    std::string Field(const std::string& name) const {
        for (const auto& [n, v] : fields) {
            if (n == name) {
                return v;
            }
        }
        return "<missing>";
    }
    bool Has(const std::string& name) const {
        for (const auto& [n, v] : fields) {
            if (n == name) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& [n, v] : fields) {
            names.push_back(n);
        }
        return names;
    }
};

class BackendTest : public ::testing::Test {
protected:
    using Status = vantor::VanGm::InitializationStatus;

    void SetUp() override {
        // The client's error lines are expected here; the tests read them from the capture.
        platform::Log::SetStderr(false);
        vantor::VanGm::Reset();
        platform::Device::Reset();
        platform::Device::SetInternetReachability(
            platform::NetworkReachability::ReachableViaLocalAreaNetwork);
        platform::Device::SetAppVersion("1.4");
        platform::Device::SetModel("Stompix Test Phone");
        platform::Device::SetOperatingSystem("Linux 6.1 Test");
        platform::Device::SetLanguage("English");
        platform::Device::SetUrlOpeningMode(platform::UrlOpening::Record);
        {
            std::ofstream id(dir / "machine-id");
            id << "0123456789abcdef0123456789abcdef\n";
        }
        platform::Device::SetMachineIdFiles({dir / "machine-id"});
        platform::AdvertisingIdService::Instance().Set(vantor::VanGmConfig::ZeroAdvertisingId, false);
        vantor::DateTimeExtensions::SetUtcNowSource([this] { return ClockNow(); });
        OpenPrefs();
        localSettings = vantor::GameSettings{};
    }

    void TearDown() override {
        StopApp(false);
        if (server) {
            server->Stop();
        }
        vantor::DateTimeExtensions::SetUtcNowSource({});
        platform::Prefs::Bind(nullptr);
        prefs.reset();
        platform::Device::Reset();
        platform::AdvertisingIdService::Instance().Set(vantor::VanGmConfig::ZeroAdvertisingId, false);
        platform::Log::SetStderr(true);
    }

    // --- server -------------------------------------------------------------------------------

    /// Starts the server (plain HTTP on loopback unless `tls`), on `port` (0: a free one).
    void StartServer(bool tls = false, int port = 0,
                     const std::function<void(gmdev::DevServerOptions&)>& adjust = {}) {
        gmdev::DevServerOptions options;
        options.dataDir = dir / "server";
        options.useTls = tls;
        options.port = port;
        if (adjust) {
            adjust(options);
        }
        server = std::make_unique<gmdev::DevServer>(options);
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        baseUrl = server->BaseUrl();
        serverPort = server->Port();
    }

    /// Stops the server (when it runs) and brings it back on the same port and data directory
    /// (its records stay).
    void RestartServer() {
        const bool tls = baseUrl.rfind("https://", 0) == 0;
        server->Stop();
        server.reset();
        StartServer(tls, serverPort);
    }

    // --- app runs ------------------------------------------------------------------------------

    /// Starts an app run: engine, HTTP client (trusting `caFile` besides the system's), the
    /// controller configured with `gameId`, the secret key and `localSettings`.
    void StartApp(int32_t gameId = TestGameId) {
        engine = std::make_unique<platform::Engine>();
        engine->Scenes().Register("Main", [](platform::Scene&) {});
        engine->Boot("Main");
        platform::HttpClientSettings httpSettings;
        httpSettings.extraCaFile = caFile;
        http = std::make_unique<platform::HttpClient>(httpSettings);
        platform::HttpClient::Bind(http.get());

        vantor::VanGm::StatusChanged.Subscribe([this](Status s) { statuses.push_back(s); });
        vantor::VanGmTransport::RequestStarted.Subscribe([this](const std::string& url,
                                                                const platform::HttpForm& form,
                                                                const platform::HttpRequestOptions& o) {
            SentCall call;
            call.endpoint = url.substr(url.rfind('/') + 1);
            call.fields = form.Fields();
            call.options = o;
            call.at = engine->Time().realtime;
            sent.push_back(std::move(call));
        });

        vantor::VanGmSettingsFile settings;
        settings.BaseUrl = baseUrl;
        settings.GameId = gameId;
        settings.SecretKey = TestSecretKey;
        settings.LocalGameSettings = localSettings;
        controller = vantor::VanGmController::Create(settings);
        vantor::VanGmIDFAController::Initialize();
    }

    /// Ends the run. With `background`, first the way a phone leaves the app: focus lost, paused,
    /// one frame, requests in flight finished. Then the process ends: the engine stops, every
    /// piece of client state is dropped and the preferences file is closed and reopened.
    void StopApp(bool background = true) {
        if (!engine) {
            return;
        }
        if (background) {
            engine->SendApplicationFocus(false);
            engine->SendApplicationPause(true);
            Frame();
            Settle();
        }
        engine->Shutdown();
        elapsedBefore += engine->Time().realtime;
        engine.reset();
        controller = nullptr;
        vantor::VanGm::Reset();
        platform::HttpClient::Bind(nullptr);
        http.reset();
        OpenPrefs();
    }

    /// Ends the run as a kill does: the device keeps its stored preferences exactly as they are
    /// now, and nothing the app would do on its way out reaches them. Call it with no request in
    /// flight (after a frame with the transfers settled) for a result that does not depend on
    /// timing.
    void KillApp() {
        if (!engine) {
            return;
        }
        const std::filesystem::path file = dir / "prefs.sqlite";
        const std::filesystem::path atKill = dir / "prefs-at-kill.sqlite";
        sqlite3* source = nullptr;
        sqlite3* copy = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &source), SQLITE_OK);
        ASSERT_EQ(sqlite3_open(atKill.c_str(), &copy), SQLITE_OK);
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
        ASSERT_NE(backup, nullptr);
        EXPECT_EQ(sqlite3_backup_step(backup, -1), SQLITE_DONE);
        sqlite3_backup_finish(backup);
        sqlite3_close(copy);
        sqlite3_close(source);
        StopApp(false);
        platform::Prefs::Bind(nullptr);
        prefs.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(file.string() + suffix);
        }
        std::filesystem::rename(atKill, file);
        OpenPrefs();
    }

    void Restart(bool background = true) {
        StopApp(background);
        StartApp();
    }

    // --- driving -------------------------------------------------------------------------------

    /// Lets every HTTP transfer in flight finish (real network I/O, at most 20 s of wall time).
    void Settle() {
        if (!http) {
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (http->ActiveCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            http->WaitForActivity(20);
            http->Poll();
        }
        ASSERT_EQ(http->ActiveCount(), 0) << "requests still in flight after 20 s";
    }

    /// One frame of `dt` seconds after the transfers in flight finished.
    void Frame(float dt = 0.1f) {
        Settle();
        engine->Frame(dt);
    }

    /// Frames of `dt` until `seconds` of the manual clock have passed.
    void Advance(double seconds, float dt = 0.1f) {
        const double end = engine->Time().realtime + seconds - 1e-9;
        while (engine->Time().realtime < end) {
            Frame(dt);
        }
    }

    /// Frames of `dt` until `done` holds or `limit` seconds of the manual clock passed.
    bool RunUntil(const std::function<bool()>& done, double limit = 30, float dt = 0.1f) {
        const double end = engine->Time().realtime + limit;
        while (!done()) {
            if (engine->Time().realtime >= end) {
                return false;
            }
            Frame(dt);
        }
        return true;
    }

    /// Runs until the client is initialized and the controller ready (and one frame more, so
    /// queued work has started).
    void RunUntilInitialized() {
        ASSERT_TRUE(RunUntil([] {
            return vantor::VanGm::IsInitialized() && vantor::VanGmControllerBase::IsInitialized();
        })) << "not initialized";
        Frame();
    }

    double Now() const { return engine->Time().realtime; }

    /// The device's UTC clock: a fixed morning plus the manual clock over all runs.
    vantor::DateTime ClockNow() const {
        const double seconds = elapsedBefore + (engine ? engine->Time().realtime : 0.0);
        return clockBase + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000.0));
    }

    std::vector<SentCall> Calls(const std::string& endpoint) const {
        std::vector<SentCall> out;
        for (const auto& c : sent) {
            if (c.endpoint == endpoint) {
                out.push_back(c);
            }
        }
        return out;
    }

    /// The requests the server received for `endpoint`.
    std::vector<gmdev::RecordStore::RequestRow> ServerRequests(const std::string& endpoint) const {
        std::vector<gmdev::RecordStore::RequestRow> out;
        for (auto& r : server->Requests()) {
            if (r.endpoint == endpoint) {
                out.push_back(r);
            }
        }
        return out;
    }

    void OpenPrefs() {
        platform::Prefs::Bind(nullptr);
        prefs.reset();
        prefs = platform::PrefsStore::Open(dir / "prefs.sqlite");
        platform::Prefs::Bind(prefs.get());
    }

    testsupport::TempDir dir;
    testsupport::DebugModeOn debugMode;
    testsupport::LogCapture capture;
    std::unique_ptr<platform::PrefsStore> prefs;
    std::unique_ptr<gmdev::DevServer> server;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::HttpClient> http;
    vantor::VanGmController* controller = nullptr;
    vantor::GameSettings localSettings;
    std::string baseUrl;
    int serverPort = 0;
    std::filesystem::path caFile;
    std::vector<Status> statuses;
    std::vector<SentCall> sent;
    double elapsedBefore = 0;
    // 2024-03-05 08:00:00 UTC
    vantor::DateTime clockBase = vantor::DateTime{std::chrono::milliseconds{1709625600000}};
};

} // namespace backendtest
