#include "AnalyticsFixture.h"
#include "analytics/VanGameAnalyticsConnector.h"
#include "platform/prefs/Prefs.h"

using namespace analyticstest;
using vantor::AnalyticsParameters;
using vantor::OptionalParameters;
using vantor::VanAnalyticsController;
using vantor::VanGameAnalyticsConnector;
using vantor::VanGm;

namespace {

// Each parameter adds a colon, its key, an underscore and its value as text, so k1 with the value
// a gives E:k1_a. Booleans are written capitalised; null and empty text leave nothing after the
// underscore.
TEST(MapDictionaryToHierarchyString, NamesTheEventAfterItsFirstFourParameters) {
    testsupport::DebugModeOn debugMode;
    testsupport::LogCapture capture;
    struct Case {
        OptionalParameters parameters;
        std::string expected;
    };
    // Keys go in from f down to a, so a container that sorted them would be caught: its result
    // would start with E:a_aa.
    AnalyticsParameters six = AnalyticsParameters::object();
    for (const char* key : {"f", "e", "d", "c", "b", "a"}) {
        six[key] = std::string(key) + key;
    }
    const std::vector<Case> cases = {
        {AnalyticsParameters{{"TestKey1", "TestValue1"}, {"TestKey2", 33}},
         "E:TestKey1_TestValue1:TestKey2_33"},
        {AnalyticsParameters{{"k1", "a"}, {"k2", "b"}, {"k3", "c"}, {"k4", "d"}}, "E:k1_a:k2_b:k3_c:k4_d"},
        // Only the first four entries, in the order they were added.
        {six, "E:f_ff:e_ee:d_dd:c_cc"},
        {AnalyticsParameters{{"flag", true}, {"off", false}, {"ratio", 0.25}, {"none", nullptr}},
         "E:flag_True:off_False:ratio_0.25:none_"},
        {AnalyticsParameters{{"negative", -7}, {"empty", ""}}, "E:negative_-7:empty_"},
        {std::nullopt, "E"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VanGameAnalyticsConnector::MapDictionaryToHierarchyString("E", c.parameters), c.expected);
    }
    // Checked before the next call because the capture keeps earlier lines: leaving the parameters
    // out, as the nullopt case does, must not warn, while an empty object must.
    EXPECT_FALSE(capture.Contains("You have tried to send an event with empty parameters"));

    EXPECT_EQ(
        VanGameAnalyticsConnector::MapDictionaryToHierarchyString("Lonely", AnalyticsParameters::object()),
        "Lonely");
    EXPECT_TRUE(capture.Contains(
        "[VanAnalyticsConnectorBase] : You have tried to send an event with empty parameters dictionary in "
        "Lonely event. You either forgot to add keys in that dictionary, or unnecessarily added that "
        "parameter variable."));
}

class FanOut : public AnalyticsTest {};

TEST_F(FanOut, AReportReachesBothServicesOnceTheBackendIsUp) {
    StartServer();
    StartGame();
    RunUntilInitialized();
    const std::string playerId = std::to_string(VanGm::PlayerId());

    // The GameAnalytics SDK took the backend's player id as its user id before it started.
    ASSERT_EQ(Records("GameAnalytics", "SetCustomId").size(), 1u);
    EXPECT_EQ(Records("GameAnalytics", "SetCustomId")[0]["userId"], playerId);
    EXPECT_EQ(Records("GameAnalytics", "SetCustomId")[0]["accepted"], true);
    ASSERT_EQ(Records("GameAnalytics", "Initialize").size(), 1u);

    // One report takes two shapes: GameAnalytics gets the parameters inside the event name, the
    // engine service gets the plain name and the parameters as JSON, with 33 still a number.
    VanAnalyticsController::Report("Test Event 1", std::nullopt,
                                   AnalyticsParameters{{"TestKey1", "TestValue1"}, {"TestKey2", 33}});
    // FirstOpen of this first run is in the list too, so the report under test is the last record.
    const auto design = Records("GameAnalytics", "NewDesignEvent");
    ASSERT_FALSE(design.empty());
    EXPECT_EQ(design.back()["eventName"], "Test Event 1:TestKey1_TestValue1:TestKey2_33");
    EXPECT_EQ(design.back()["delivered"], true);
    EXPECT_EQ(design.back()["userId"], playerId);
    const auto custom = Records("EngineAnalytics", "CustomEvent");
    ASSERT_FALSE(custom.empty());
    EXPECT_EQ(custom.back()["eventName"], "Test Event 1");
    EXPECT_EQ(custom.back()["parameters"], (nlohmann::json{{"TestKey1", "TestValue1"}, {"TestKey2", 33}}));

    EXPECT_TRUE(
        capture.Contains("[VanAnalyticsConnectorBase] : Connector for Ember Analytics initializing."));
    EXPECT_TRUE(capture.Contains("[VanAnalyticsConnectorBase] : Game Analytics Connector listening..."));
    EXPECT_TRUE(capture.Contains("[VanAnalyticsConnectorBase] : Starting  to initialize the SDK"));
    // One log line per record: FirstOpen and Test Event 1 make two of each, so an attempt that
    // left no record would show.
    EXPECT_EQ(capture.Count("Trying to send custom event report with Game Analytics"),
              static_cast<int>(design.size()));
}

TEST_F(FanOut, ReportsMadeWhileTheBackendIsDownWaitForItAndKeepTheirOrder) {
    StartServer();
    std::string error;
    // The fault must stand before the game starts, or the first initialize request could succeed
    // and nothing would be held.
    ASSERT_TRUE(server->AddFault("initialize:status:503", error)) << error;
    StartGame();
    Advance(2);
    VanAnalyticsController::Report("Early 1");
    VanAnalyticsController::ReportFirstLevelCompleted();
    // The value 1.5 appears in neither service's event name; n does, and only for GameAnalytics.
    VanAnalyticsController::Report("Early 2", 1.5f, AnalyticsParameters{{"n", 2}});
    Advance(25);

    // Nothing reached either service while the backend kept failing, and nothing was lost.
    EXPECT_FALSE(VanGm::IsInitialized());
    EXPECT_TRUE(Records("GameAnalytics", "Initialize").empty());
    EXPECT_TRUE(Records("GameAnalytics", "NewDesignEvent").empty());
    EXPECT_TRUE(Records("EngineAnalytics", "CustomEvent").empty());
    EXPECT_EQ(VanAnalyticsController::HeldReportCount(), 4u); // "FirstOpen" of this first run too

    server->ClearFaults();
    // No time is advanced between this and the next check, so the queue must already be empty when
    // IsInitialized is seen to be true.
    ASSERT_TRUE(RunUntil([] { return VanGm::IsInitialized(); }, 15));
    EXPECT_EQ(VanAnalyticsController::HeldReportCount(), 0u);
    const std::vector<std::string> expected = {"FirstOpen", "Early 1", "FirstLevelCompleted", "Early 2:n_2"};
    EXPECT_EQ(EventNames("GameAnalytics", "NewDesignEvent"), expected);
    for (const auto& r : Records("GameAnalytics", "NewDesignEvent")) {
        EXPECT_EQ(r["delivered"], true) << r.dump();
    }
    EXPECT_EQ(EventNames("EngineAnalytics", "CustomEvent"),
              (std::vector<std::string>{"FirstOpen", "Early 1", "FirstLevelCompleted", "Early 2"}));
}

// StopGame resets the controller's statics, so what the second run sends for the first has to come
// from storage.
TEST_F(FanOut, ReportsHeldWhenARunEndsGoOutInTheNextRun) {
    StartServer();
    std::string error;
    ASSERT_TRUE(server->AddFault("initialize:status:503", error)) << error;
    StartGame();
    Advance(2);
    VanAnalyticsController::Report("Early 1", 2.5f, AnalyticsParameters{{"n", 2}});
    VanAnalyticsController::ReportFirstLevelCompleted(); // its flag is stored at once
    StopGame();

    server->ClearFaults();
    StartGame();
    // Made right after the start, before waiting for the backend, so it has to queue behind the
    // stored reports.
    VanAnalyticsController::Report("Early 2");
    RunUntilInitialized();
    // The first run's reports first, then this run's; FirstOpen went with the first run's start.
    EXPECT_EQ(EventNames("GameAnalytics", "NewDesignEvent"),
              (std::vector<std::string>{"FirstOpen", "Early 1:n_2", "FirstLevelCompleted", "Early 2"}));
    // The stored list must be gone once sent, or the restart below would send it again.
    EXPECT_FALSE(platform::Prefs::HasKey("gmHeldAnalyticsReports"));
    RestartGame();
    RunUntilInitialized();
    EXPECT_TRUE(EventNames("GameAnalytics", "NewDesignEvent").empty()) << "nothing twice";
}

// The limit rests on a stored flag, so it holds for a second call in the same run and for a call
// after a restart.
TEST_F(FanOut, FirstLevelCompletedGoesOutOncePerInstall) {
    StartServer();
    StartGame();
    RunUntilInitialized();
    VanAnalyticsController::ReportFirstLevelCompleted();
    VanAnalyticsController::ReportFirstLevelCompleted();
    EXPECT_EQ(EventNames("EngineAnalytics", "CustomEvent"),
              (std::vector<std::string>{"FirstOpen", "FirstLevelCompleted"}));
    EXPECT_EQ(platform::Prefs::GetInt("gmFirstLevelCompleted", 0), 1);

    // A later run of the same install stays silent.
    RestartGame();
    RunUntilInitialized();
    VanAnalyticsController::ReportFirstLevelCompleted();
    EXPECT_TRUE(EventNames("EngineAnalytics", "CustomEvent").empty());

    // A reinstall starts with no stored preferences and reports again.
    StopGame();
    // Done with no game running, so that the next start finds empty preferences and counts as a
    // first run.
    platform::Prefs::DeleteAll();
    StartGame();
    RunUntilInitialized();
    VanAnalyticsController::ReportFirstLevelCompleted();
    EXPECT_EQ(EventNames("EngineAnalytics", "CustomEvent"),
              (std::vector<std::string>{"FirstOpen", "FirstLevelCompleted"}));
}

TEST_F(FanOut, TheOlderIntegrationsKeyMeansTheFirstLevelWasReportedBefore) {
    // Set before the start, because the old key is replaced while the game starts up.
    platform::Prefs::SetInt("facebookFirstLevelCompleted", 1);
    StartServer();
    StartGame();
    RunUntilInitialized();
    EXPECT_TRUE(capture.Contains("[VanAnalyticsController] : Replacing facebook level completed key."));
    // The newer flag is set although this run has reported no level yet, and it silences the call
    // that follows.
    EXPECT_EQ(platform::Prefs::GetInt("gmFirstLevelCompleted", 0), 1);
    VanAnalyticsController::ReportFirstLevelCompleted();
    EXPECT_EQ(EventNames("GameAnalytics", "NewDesignEvent"), (std::vector<std::string>{"FirstOpen"}));
}

TEST_F(FanOut, WithTheEngineServiceDisabledOnlyGameAnalyticsListens) {
    // StartGame hands the settings to the analytics start-up, so the switch has to be set before
    // it.
    settings.EngineAnalyticsEnabled = false;
    StartServer();
    StartGame();
    RunUntilInitialized();
    EXPECT_TRUE(capture.Contains("[VanAnalyticsConnectorBase] : EMBER ANALYTICS IS DISABLED! ENABLE IT!"));
    VanAnalyticsController::Report(
        "Test Event 2", std::nullopt,
        AnalyticsParameters{{"TestKey1", "TestValue1"}, {"TestKey2", "TestValue2"}});
    // Neither an attempt in the log nor a record may appear for the disabled service, while
    // GameAnalytics still gets both events.
    EXPECT_EQ(capture.Count("Trying to send custom event report with Ember Analytics"), 0);
    EXPECT_TRUE(Records("EngineAnalytics", "CustomEvent").empty());
    EXPECT_EQ(
        EventNames("GameAnalytics", "NewDesignEvent"),
        (std::vector<std::string>{"FirstOpen", "Test Event 2:TestKey1_TestValue1:TestKey2_TestValue2"}));
}

} // namespace
