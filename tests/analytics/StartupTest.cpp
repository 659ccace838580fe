// The whole start-up of a headless run, as the app composes it, against the local backend
// server: what the outside services were asked, read back from events.jsonl, over a first run
// after install and the run after it.
#include "AnalyticsFixture.h"
#include "Endpoint.h"
#include "platform/prefs/Prefs.h"

using namespace analyticstest;
using vantor::VanGm;

namespace {

class Startup : public AnalyticsTest {
protected:
    /// "service.call" (with the event name where there is one) of the records in events.jsonl
    /// from index `from` on, for the services these Parts drive.
    std::vector<std::string> Lines(size_t from = 0) const {
        const std::vector<nlohmann::json> records = FileRecords();
        std::vector<std::string> out;
        for (size_t i = from; i < records.size(); ++i) {
            const nlohmann::json& r = records[i];
            const std::string service = r.value("service", "");
            if (service != "Social" && service != "Attribution" && service != "GameAnalytics" &&
                service != "EngineAnalytics") {
                continue;
            }
            std::string line = service + "." + r.value("call", "");
            if (r.contains("eventName")) {
                line += " " + r["eventName"].get<std::string>();
            }
            out.push_back(line);
        }
        return out;
    }

    /// The first record in events.jsonl from index `from` on with this service and call.
    nlohmann::json FileRecord(const std::string& service, const std::string& call, size_t from = 0) const {
        const std::vector<nlohmann::json> records = FileRecords();
        for (size_t i = from; i < records.size(); ++i) {
            if (records[i].value("service", "") == service && records[i].value("call", "") == call) {
                return records[i];
            }
        }
        return nullptr;
    }

    /// Runs the start-up until the backend client is up and the work queued behind it is done.
    void RunStartup() {
        RunUntilInitialized();
        Advance(3);
    }
};

TEST_F(Startup, AHeadlessStartWritesTheServicesCallsInOrderAndTheSecondRunRepeatsNoFirstRunEvent) {
    StartServer();
    StartGame();
    RunStartup();
    const std::string playerId = std::to_string(VanGm::PlayerId());

    const std::vector<std::string> social = {"Social.Init", "Social.InitComplete",
                                             "Social.SetAdvertiserTrackingEnabled", "Social.ActivateApp"};
    const std::vector<std::string> attributionStart = {
        "Attribution.SetIsDebug", "Attribution.SetCustomerUserId", "Attribution.EnableCollectDeviceId",
        "Attribution.InitSdk",    "Attribution.StartSdk",          "Attribution.onConversionDataSuccess"};
    const std::vector<std::string> analyticsStart = {"GameAnalytics.SetCustomId", "GameAnalytics.Initialize"};
    std::vector<std::string> first = social;
    first.insert(first.end(), attributionStart.begin(), attributionStart.end());
    first.insert(first.end(), analyticsStart.begin(), analyticsStart.end());
    first.insert(first.end(),
                 {"EngineAnalytics.CustomEvent FirstOpen", "GameAnalytics.NewDesignEvent FirstOpen",
                  "Attribution.SendEvent FirstSession"});
    EXPECT_EQ(Lines(), first);

    EXPECT_EQ(FileRecord("Social", "SetAdvertiserTrackingEnabled")["enabled"], true);
    EXPECT_EQ(FileRecord("GameAnalytics", "SetCustomId")["userId"], playerId);
    const nlohmann::json firstOpen = FileRecord("GameAnalytics", "NewDesignEvent");
    EXPECT_EQ(firstOpen["delivered"], true);
    EXPECT_EQ(firstOpen["userId"], playerId);
    auto conversion = platform::Json::Parse(
        FileRecord("Attribution", "onConversionDataSuccess")["conversionData"].get<std::string>());
    ASSERT_TRUE(conversion);
    EXPECT_EQ((*conversion)["is_first_launch"], true);
    EXPECT_EQ(FileRecord("Attribution", "SendEvent")["values"], (nlohmann::json{{"Source", "Organic"}}));

    // The backend accepted the install attribution.
    EXPECT_EQ(server->RequestCount(gmdev::Endpoint::UpdatePlayerAppsFlyerAttributes), 1u);
    EXPECT_EQ(platform::Prefs::GetInt("gmIsAttributionUpdated", 0), 1);
    EXPECT_EQ(platform::Prefs::GetString("gmRefSource"), "Organic");

    // The next run of the same install: the same start-up, none of the first-run events, and the
    // attribution is not sent again.
    const size_t secondRun = FileRecords().size();
    capture.Clear();
    RestartGame();
    RunStartup();
    std::vector<std::string> second = social;
    second.insert(second.end(), attributionStart.begin(), attributionStart.end());
    second.insert(second.end(), analyticsStart.begin(), analyticsStart.end());
    EXPECT_EQ(Lines(secondRun), second);
    EXPECT_EQ(FileRecord("GameAnalytics", "SetCustomId", secondRun)["userId"], playerId);
    conversion = platform::Json::Parse(
        FileRecord("Attribution", "onConversionDataSuccess", secondRun)["conversionData"].get<std::string>());
    ASSERT_TRUE(conversion);
    EXPECT_EQ((*conversion)["is_first_launch"], false);
    EXPECT_TRUE(capture.Contains("[VanGMAppsFlyerController] : Attribution is ALREADY updated!"));
    EXPECT_EQ(server->RequestCount(gmdev::Endpoint::UpdatePlayerAppsFlyerAttributes), 1u);
    EXPECT_EQ(server->RequestCount(gmdev::Endpoint::Initialize), 2u);
}

} // namespace
