#pragma once
// Analytics, attribution and the social SDK as the game starts them: the backend controller in
// the first scene and the analytics start-up on the same engine, against the local
// game-management server on a loopback port (see BackendFixture.h for the clock and the network).
// The outside-service stand-ins write their records to "events.jsonl" in the test's folder, which
// is also the attribution SDK's data directory.
#include "analytics/VanAnalyticsController.h"
#include "analytics/VanAnalyticsSettings.h"
#include "analytics/VanAnalyticsStartup.h"
#include "analytics/VanGMAppsFlyerController.h"
#include "backend/BackendFixture.h"
#include "platform/json/Json.h"
#include "platform/services/AnalyticsServices.h"
#include "platform/services/OutsideSdks.h"
#include "platform/services/ServiceRecorder.h"

#include <fstream>
#include <string>
#include <vector>

namespace analyticstest {

inline constexpr const char* TestDevToken = "Q7mWx2RkT9bLp4ZsNc8VhD";

class AnalyticsTest : public backendtest::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        ResetServices();
        platform::ServiceRecorder::Instance().Open(EventsFile().string());
        settings.DevToken = TestDevToken;
        settings.UniversalLinking.SubDomain = "stompix";
    }

    void TearDown() override {
        StopGame(false);
        BackendTest::TearDown();
        platform::ServiceRecorder::Instance().Close();
        ResetServices();
    }

    /// Forgets what the services and the analytics statics remember (process start).
    static void ResetServices() {
        vantor::VanAnalyticsController::Reset();
        vantor::VanGMAppsFlyerController::_isAuthorizationInitiatedAtStart = false;
        vantor::VanGMAppsFlyerController::_isInitialAuthorization = false;
        vantor::VanGMAppsFlyerController::_authorizationCount = 0;
        platform::GameAnalyticsService::Instance().Reset();
        platform::EngineAnalyticsService::Instance().SetEnabled(true);
        platform::AttributionSdk::Instance().Reset();
        platform::SocialSdk::Instance().Reset();
        platform::ServiceRecorder::Instance().ClearRecent();
    }

    /// Starts a run the way the app does: HTTP client, the analytics start-up and the tracking
    /// authorization's start-up hook registered, then the first scene, holding the backend
    /// controller, is loaded.
    void StartGame(int32_t gameId = backendtest::TestGameId) {
        engine = std::make_unique<platform::Engine>();
        platform::HttpClientSettings httpSettings;
        httpSettings.extraCaFile = caFile;
        http = std::make_unique<platform::HttpClient>(httpSettings);
        platform::HttpClient::Bind(http.get());
        vantor::VanGm::StatusChanged.Subscribe([this](Status s) { statuses.push_back(s); });
        vantor::VanGmTransport::RequestStarted.Subscribe([this](const std::string& url,
                                                                const platform::HttpForm& form,
                                                                const platform::HttpRequestOptions& o) {
            backendtest::SentCall call;
            call.endpoint = url.substr(url.rfind('/') + 1);
            call.fields = form.Fields();
            call.options = o;
            call.at = engine->Time().realtime;
            sent.push_back(std::move(call));
        });

        platform::AttributionSdk::Instance().SetDataDirectory(dir.Path().string());
        engine->AddLoadHook(platform::LoadPhase::AfterSceneLoad,
                            [] { vantor::VanGmIDFAController::Initialize(); });
        vantor::VanAnalyticsStartup::Install(*engine, settings);
        vantor::VanGmSettingsFile gm;
        gm.BaseUrl = baseUrl;
        gm.GameId = gameId;
        gm.SecretKey = backendtest::TestSecretKey;
        gm.LocalGameSettings = localSettings;
        engine->Scenes().Register(
            "Main", [this, gm](platform::Scene&) { controller = vantor::VanGmController::Create(gm); });
        engine->Boot("Main");
    }

    /// Ends the run (see StopApp) and forgets the services' state of the process; what they keep
    /// on disk (the attribution SDK's state, the records) stays.
    void StopGame(bool background = true) {
        StopApp(background);
        ResetServices();
    }

    void RestartGame(bool background = true) {
        StopGame(background);
        StartGame();
    }

    /// The attribution controller of the run.
    vantor::VanGMAppsFlyerController* AppsFlyer() const {
        return vantor::VanGMAppsFlyerController::Instance();
    }

    std::filesystem::path EventsFile() const { return dir / "events.jsonl"; }

    /// Every record written to events.jsonl so far, oldest first.
    std::vector<nlohmann::json> FileRecords() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(EventsFile());
        std::string line;
        while (std::getline(in, line)) {
            auto parsed = platform::Json::Parse(line);
            EXPECT_TRUE(parsed) << "not a JSON line: " << line;
            if (parsed) {
                out.push_back(std::move(parsed).Value());
            }
        }
        return out;
    }

    /// The records of this process (since the last reset) of `service` and `call`.
    static std::vector<nlohmann::json> Records(const std::string& service, const std::string& call) {
        std::vector<nlohmann::json> out;
        for (const auto& r : platform::ServiceRecorder::Instance().Recent()) {
            if (r.value("service", "") == service && r.value("call", "") == call) {
                out.push_back(r);
            }
        }
        return out;
    }

    /// The event names of the records of `service` and `call`, in order.
    static std::vector<std::string> EventNames(const std::string& service, const std::string& call) {
        std::vector<std::string> out;
        for (const auto& r : Records(service, call)) {
            out.push_back(r.value("eventName", ""));
        }
        return out;
    }

    /// Writes the conversion data the attribution SDK delivers from now on.
    void WriteConversionData(const nlohmann::json& data) const {
        std::ofstream out(dir / "attribution.json");
        out << platform::Json::Serialize(data);
    }

    vantor::VanAnalyticsSettings settings;
};

} // namespace analyticstest
