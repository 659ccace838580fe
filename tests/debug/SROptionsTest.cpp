/*
 * Checks the debug options at three levels: the list that SROptions describes, the
 * DebugOptionRegistry that reads, sets or presses one option from a text command, and
 * DebugOptionsCommand, which runs several commands and returns an exit code. OnStartup must
 * register the options before the registry can answer. The fixtures provide the surroundings the
 * options act on: game screens and a player record without a backend, a client connected to a
 * local server, and a client whose server refuses connections. Since the registry, the backend
 * client and the analytics controller are process-wide, the fixtures reset what they use.
 */
#include "debug/SROptions.h"

#include "analytics/VanAnalyticsController.h"
#include "backend/BackendFixture.h"
#include "backend/VanGmConfig.h"
#include "data/JenkinsBuffer.h"
#include "debug/DebugOptionsCommand.h"
#include "platform/services/AnalyticsServices.h"
#include "platform/services/DebugOptionRegistry.h"
#include "platform/services/ServiceRecorder.h"
#include "screens/GameOverPanel.h"
#include "screens/elements/LeaderboardTableElement.h"
#include "screens/game/ScreenFixture.h"

#include <limits>
#include <sstream>

using platform::DebugOption;
using platform::DebugOptionKind;
using platform::DebugOptionRegistry;
using stompix::SROptions;

namespace {

// The sort priority expected of an option that does not set one.
constexpr int NoSort = std::numeric_limits<int>::max();

// Rows are compared by index, so the order of the table is part of the check: a new option needs
// its row at the same place as in Options().
TEST(SROptions, EveryOptionHasItsCategoryDisplayNameSortAndKind) {
    struct Row {
        const char* category;
        const char* name;
        const char* displayName;
        int sort;
        DebugOptionKind kind;
    };
    using K = DebugOptionKind;
    const std::vector<Row> expected = {
        {"Jenkins Informations", "ItemName", "ItemName", NoSort, K::ReadOnly},
        {"Jenkins Informations", "BuildNumber", "BuildNumber", NoSort, K::ReadOnly},
        {"Jenkins Informations", "BuildParameters", "BuildParameters", NoSort, K::ReadOnly},
        {"Player Settings Informations", "BundleIdentifier", "BundleIdentifier", NoSort, K::ReadOnly},
        {"Player Settings Informations", "BundleVersion", "BundleVersion", NoSort, K::ReadOnly},
        {"Player Settings Informations", "BundleVersionCode", "BundleVersionCode", NoSort, K::ReadOnly},
        {"Device Options", "ClearStoredPrefs", "ClearStoredPrefs", NoSort, K::Button},
        {"GamePlay", "PlayerId", "PlayerId", NoSort, K::ReadOnly},
        {"GamePlay", "ConnectedServer", "ConnectedServer", NoSort, K::ReadOnly},
        {"GamePlay", "Level", "Level", NoSort, K::EditableInt},
        {"AbTest", "AbTestId", "ABTestId", 4, K::EditableInt},
        {"AbTest", "AbTestGroup", "ABTestGroup", 5, K::EditableInt},
        {"AbTest", "UpdateAbTest", "Update AbTest", 6, K::Button},
        {"AbTest", "ClearAbTest", "Clear AbTest", 7, K::Button},
        {"AnalyticsTest", "IsEmberAnalyticsEnabled", "IsEmberAnalyticsEnabled", NoSort, K::ReadOnly},
        {"AnalyticsTest", "SendStringAndIntParameter", "SendStringAndIntParameter", NoSort, K::Button},
        {"AnalyticsTest", "SendOnlyStringParameter", "SendOnlyStringParameter", NoSort, K::Button},
        {"Leaderboard", "LeagueData", "LeagueData", NoSort, K::ReadOnly},
        {"Leaderboard", "League", "League", NoSort, K::EditableInt},
        {"Leaderboard", "PositionInTheLeague", "PositionInTheLeague", NoSort, K::EditableInt},
    };
    const std::vector<DebugOption> options = SROptions::Current().Options();
    // Stops the test when the counts differ, because the loop below uses one index for both lists.
    ASSERT_EQ(options.size(), expected.size());
    for (size_t i = 0; i < options.size(); ++i) {
        EXPECT_EQ(options[i].category, expected[i].category) << expected[i].name;
        EXPECT_EQ(options[i].name, expected[i].name);
        EXPECT_EQ(options[i].displayName, expected[i].displayName) << expected[i].name;
        EXPECT_EQ(options[i].sortPriority, expected[i].sort) << expected[i].name;
        EXPECT_EQ(options[i].kind, expected[i].kind) << expected[i].name;
        // The kind decides which callback exists: press for buttons, setInt for editable numbers,
        // and neither for read-only options.
        EXPECT_EQ(static_cast<bool>(options[i].press), expected[i].kind == K::Button) << expected[i].name;
        EXPECT_EQ(static_cast<bool>(options[i].setInt), expected[i].kind == K::EditableInt)
            << expected[i].name;
    }
}

TEST(SROptions, PropertyChangedRaisesBothNotificationsWithTheName) {
    SROptions& options = SROptions::Current();
    std::vector<std::string> seen;
    auto a = options.PropertyChanged.Subscribe([&](SROptions* sender, const std::string& name) {
        // The prefix records whether the sender was the shared instance, so a wrong sender shows
        // up as "?:" in the comparison below.
        seen.push_back((sender == &options ? "a:" : "?:") + name);
    });
    auto b = options.InterfacePropertyChangedEventHandler.Subscribe(
        [&](SROptions*, const SROptions::PropertyChangedEventArgs& args) {
            seen.push_back("b:" + args.PropertyName);
        });
    options.OnPropertyChanged("Level");
    // The options object outlives the test and the handlers hold references to its locals, so they
    // have to be removed before it ends.
    options.PropertyChanged.Unsubscribe(a);
    options.InterfacePropertyChangedEventHandler.Unsubscribe(b);
    EXPECT_EQ(seen, (std::vector<std::string>{"a:Level", "b:Level"}));
}

// The options over the game's real screens and player record, with no backend.
class DebugOptions : public screentest::ScreenTest {
protected:
    // Clears what an earlier test may have left, then registers. Clearing the registry after
    // OnStartup would remove the options again.
    DebugOptions() {
        vantor::VanGm::Reset();
        vantor::VanAnalyticsController::Reset();
        DebugOptionRegistry::Instance().Clear();
        SROptions::OnStartup();
    }
    ~DebugOptions() override {
        DebugOptionRegistry::Instance().Clear();
        vantor::VanAnalyticsController::Reset();
        vantor::VanGm::Reset();
        platform::Device::Reset();
        // One test switches the analytics service off. The service is shared by the process, so it
        // is turned on again here.
        platform::EngineAnalyticsService::Instance().SetEnabled(true);
    }
    /// The registry's answer to `command`, which must succeed.
    static std::string Apply(const std::string& command) {
        const auto result = DebugOptionRegistry::Instance().Apply(command);
        EXPECT_TRUE(result.ok) << command << ": " << result.text;
        return result.text;
    }
};

TEST_F(DebugOptions, ReadOnlyTextsOfTheBuildAndAnOfflineBackend) {
    EXPECT_EQ(Apply("ItemName"), std::string("ItemName = ") + stompix::JenkinsBuffer::ItemName);
    // Read from the options object directly, because the text spans several lines.
    EXPECT_EQ(SROptions::Current().BuildParameters(),
              "Is Debug Mode: false\nIs Log Mode: false\nIs Local Mode: false\nIs App Bundle: True");
    platform::Device::SetBundleId("com.stompix.debugtest");
    EXPECT_EQ(Apply("BundleIdentifier"), "BundleIdentifier = com.stompix.debugtest");
    EXPECT_EQ(Apply("BundleVersion"), std::string("BundleVersion = ") + STOMPIX_VERSION);
    // The version code is derived from the version string, so the expected value uses the same
    // function and not a fixed number.
    EXPECT_EQ(Apply("BundleVersionCode"),
              "BundleVersionCode = " + std::to_string(platform::Device::VersionCode(STOMPIX_VERSION)));
    EXPECT_EQ(Apply("PlayerId"), "PlayerId = Not Initialized yet.");
    vantor::VanGm::VanGmTrackerUrl = "https://gm.example.com/tracker";
    EXPECT_EQ(Apply("ConnectedServer"), "ConnectedServer = GM : https://gm.example.com/tracker");
    EXPECT_EQ(Apply("IsEmberAnalyticsEnabled"), "IsEmberAnalyticsEnabled = True");
    // The option reads the service each time it is asked, so switching the service off changes the
    // answer without a new registration.
    platform::EngineAnalyticsService::Instance().SetEnabled(false);
    EXPECT_EQ(Apply("IsEmberAnalyticsEnabled"), "IsEmberAnalyticsEnabled = False");
    // Without the backend client the A/B values read 0, and an edit is refused with the reason.
    EXPECT_EQ(Apply("ABTestId"), "AbTestId = 0");
    // Options are found by their display name as well as by their name, while answers and errors
    // use the name: ABTestId goes in and AbTestId comes back.
    const auto edit = DebugOptionRegistry::Instance().Apply("ABTestId=5");
    EXPECT_FALSE(edit.ok);
    EXPECT_EQ(edit.text,
              "debug option 'AbTestId' cannot be set now: the game-management backend client is not "
              "running (headless play runs it only with --backend-url)");
    // The test events wait for the analytics controller like every other report.
    Apply("SendStringAndIntParameter");
    Apply("SendOnlyStringParameter");
    // With no controller in the scene the two events are held and not sent, which is what the
    // count of 2 shows.
    EXPECT_EQ(vantor::VanAnalyticsController::HeldReportCount(), 2u);
}

TEST_F(DebugOptions, LeagueDataIsEmptyUntilTheGameOverPanelExistsThenListsEveryLeague) {
    // No panel has been built yet, so there is no league list to read. The option answers with
    // empty text and not with an error.
    EXPECT_EQ(Apply("LeagueData"), "LeagueData = ");
    BuildNavigation();
    std::string expected;
    // Guards the comparison below: with no leagues both sides would be empty and the test would
    // prove nothing.
    ASSERT_FALSE(content->Leagues().empty());
    for (const auto& league : content->Leagues()) {
        expected += "\nLeague Name: " + league.LeagueName +
                    "\nTotal Competitors: " + std::to_string(league.PlayerCount) +
                    "\nMin Progress: " + std::to_string(league.MINProgressAmount) +
                    "\nMax Progress: " + std::to_string(league.MAXProgressAmount) + "\n";
    }
    EXPECT_EQ(SROptions::Current().LeagueData(), expected);
    // The expected text was built from the same content, so one entry is also checked against
    // fixed numbers, which pins both the layout and the data.
    EXPECT_NE(
        expected.find("\nLeague Name: BRONZE\nTotal Competitors: 120\nMin Progress: 8\nMax Progress: 20\n"),
        std::string::npos);
}

TEST_F(DebugOptions, EditableNumbersReachThePlayerRecord) {
    // The answer is the option's value after the edit, and the next line confirms that the edit
    // reached the player record itself.
    EXPECT_EQ(Apply("Level=7"), "Level = 7");
    EXPECT_EQ(player.PlayerLevel(), 7);
    // This test builds no game-over panel, so there is no table whose length could limit the
    // league index.
    EXPECT_EQ(Apply("League=2"), "League = 2");
    EXPECT_EQ(player.LeaderboardLeagueIndex(), 2);
    EXPECT_EQ(Apply("PositionInTheLeague=33"), "PositionInTheLeague = 33");
    EXPECT_EQ(player.LeaderboardPosition(), 33);
    // Values outside the record's bounds (or beyond a whole number) are refused, naming them;
    // nothing is written.
    const std::pair<const char*, const char*> refused[] = {
        {"Level=0", "debug option 'Level' takes a whole number from 1 to 2147483647, not '0'"},
        {"Level=-3", "debug option 'Level' takes a whole number from 1 to 2147483647, not '-3'"},
        {"Level=99999999999",
         "debug option 'Level' takes a whole number from 1 to 2147483647, not '99999999999'"},
        {"Level=seven", "debug option 'Level' takes a whole number, not 'seven'"},
        {"Level=", "debug option 'Level' takes a whole number, not ''"},
        {"PositionInTheLeague=0",
         "debug option 'PositionInTheLeague' takes a whole number from 1 to 2147483647, not '0'"},
        {"ItemName=3", "debug option 'ItemName' cannot be set"},
    };
    // Two kinds of refusal are told apart: 0, -3 and 99999999999 are numbers outside the range,
    // even where an int could not hold them, whereas "seven" and the empty text are not numbers at
    // all.
    for (const auto& [command, message] : refused) {
        const auto result = DebugOptionRegistry::Instance().Apply(command);
        EXPECT_FALSE(result.ok) << command;
        EXPECT_EQ(result.text, message);
    }
    // Still the 7 from the start, so the refused edits of the level wrote nothing.
    EXPECT_EQ(player.PlayerLevel(), 7);
    // A leading plus sign is accepted and dropped in the answer.
    EXPECT_EQ(Apply("Level=+12"), "Level = 12");
}

// With the game-over screen's table the league is an index into its leagues (-1: none yet).
TEST_F(DebugOptions, TheLeagueTakesAnIndexOfTheTable) {
    BuildNavigation();
    SROptions::OnStartup(); // registered after the first scene, as in the game
    const int last = static_cast<int>(SROptions::Current().LeagueCount()) - 1;
    // With at least two leagues, the last index differs from both -1 and 0, so the checks below
    // test separate values.
    ASSERT_GE(last, 1);
    EXPECT_EQ(Apply("League=-1"), "League = -1");
    EXPECT_EQ(Apply("League=" + std::to_string(last)), "League = " + std::to_string(last));
    // The index one past the last is the first to be refused, and the message takes its upper
    // bound from the number of leagues.
    const auto beyond = DebugOptionRegistry::Instance().Apply("League=" + std::to_string(last + 1));
    EXPECT_EQ(beyond.text, "debug option 'League' takes a whole number from -1 to " + std::to_string(last) +
                               ", not '" + std::to_string(last + 1) + "'");
}

TEST_F(DebugOptions, AStoredLeagueOutsideTheListLeavesTheTableOnItsLastLeague) {
    BuildNavigation();
    auto* panel = dynamic_cast<stompix::GameOverPanel*>(
        vantor::Nav::Panel()->GetPanelView(stompix::GameContentTypes::GameOverPanel));
    ASSERT_NE(panel, nullptr);
    stompix::LeaderboardTableElement* table = panel->GetLeaderboardTableElement();
    ASSERT_NE(table, nullptr);
    const int last = static_cast<int>(table->GetLeagueData().size()) - 1;
    // The largest int is the case in which adding 1 to the index would overflow; 99 is simply past
    // the end of the list.
    for (const int league : {99, std::numeric_limits<int>::max()}) {
        // Position 1 is the lowest the record accepts, and 50 is an ordinary one. Both are paired
        // with each bad league index.
        for (const int position : {50, 1}) {
            player.SetLeaderboardLeagueIndex(league); // a hand-edited record
            // The setter takes the index without checking it against the table, so the table has
            // to limit it when it reads the record.
            player.SetLeaderboardPosition(position);
            table->UpdateLeaderboard();
            EXPECT_EQ(table->CurrentLeagueDataIndex(), last) << league << " " << position;
            EXPECT_EQ(table->CurrentLeagueData().LeagueName, table->GetLeagueData().back().LeagueName);
            bool done = false;
            // The animation must also finish from the last league, where there is no further entry
            // to move to. The callback sets a local, so the clock is advanced past the end while
            // that local still exists.
            table->PlayUpdateAnimation([&] { done = true; });
            engine.Advance(4.0f);
            EXPECT_TRUE(done) << league << " " << position;
        }
    }
}

TEST_F(DebugOptions, ClearStoredPrefsQuitsAndLeavesNothingStored) {
    platform::Prefs::SetString("gmDeviceId", "some-device");
    player.SetPlayerLevel(5); // not saved yet: the quit's save pass writes it
    // The wipe has to come out on top of the save pass that quitting triggers. If that pass ran
    // last, PlayerLevel would be back in the store.
    Apply("ClearStoredPrefs");
    // The quit must be visible both to the engine that runs the frames and to the device layer.
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_TRUE(platform::Device::IsQuitRequested());
    EXPECT_FALSE(platform::Prefs::HasKey("gmDeviceId"));
    EXPECT_FALSE(platform::Prefs::HasKey("PlayerLevel"));
    EXPECT_FALSE(platform::Prefs::HasKey("LeaderboardPosition"));
}

TEST_F(DebugOptions, TheCommandLineListsEveryOption) {
    player.SetPlayerLevel(4);
    std::ostringstream out;
    std::ostringstream err;
    // No commands are given; the true asks for the full list of options to be printed.
    EXPECT_EQ(stompix::DebugOptionsCommand::Run(engine, {}, true, out, err), 0);
    EXPECT_EQ(err.str(), "");
    std::vector<std::string> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    // The checks below read the first two lines by index.
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[0], "[Jenkins Informations]");
    EXPECT_EQ(lines[1], std::string("  ItemName = ") + stompix::JenkinsBuffer::ItemName);
    // Gives the line's position, or lines.size() when it is missing. A chain of "less than" checks
    // that ends below lines.size() therefore proves both the order and that the lines exist.
    auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    const auto parameters = at("  BuildParameters = Is Debug Mode: false");
    // Makes sure that a line follows, since the next check reads it.
    ASSERT_LT(parameters, static_cast<long>(lines.size()) - 1);
    // Further lines of a value are indented to line up under its first one: two spaces, the 15
    // letters of the name and " = " make 20 columns.
    EXPECT_EQ(lines[static_cast<size_t>(parameters) + 1], "                    Is Log Mode: false");
    // Where the display name differs from the name, the list shows both, with the name in
    // parentheses.
    EXPECT_LT(at("[AbTest]"), at("  ABTestId (AbTestId) = 0"));
    EXPECT_LT(at("  ABTestId (AbTestId) = 0"), at("  ABTestGroup (AbTestGroup) = 0"));
    EXPECT_LT(at("  ABTestGroup (AbTestGroup) = 0"), at("  Update AbTest (UpdateAbTest) [button]"));
    EXPECT_LT(at("  Update AbTest (UpdateAbTest) [button]"), at("  Clear AbTest (ClearAbTest) [button]"));
    EXPECT_LT(at("  Clear AbTest (ClearAbTest) [button]"), static_cast<long>(lines.size()));
    EXPECT_LT(at("  PlayerId = Not Initialized yet."), static_cast<long>(lines.size()));
    EXPECT_LT(at("  Level = 4"), static_cast<long>(lines.size()));
    // Expected as the final line, so nothing may be printed after the last option of the last
    // category.
    EXPECT_EQ(lines.back(), "  PositionInTheLeague = " + std::to_string(player.LeaderboardPosition()));
}

// Every command is checked before any is applied: a wrong one (exit 2) or one that cannot happen
// now (exit 1) applies none, and each says what is wrong.
TEST_F(DebugOptions, TheCommandLineAppliesNothingUnlessEveryCommandCanHappen) {
    struct Case {
        std::vector<std::string> commands;
        int code;
        std::string err;
    };
    // Several cases start with the valid Level=5, which would change the record if commands were
    // applied one by one. The second case has two bad commands and expects a message for each, so
    // checking does not stop at the first.
    const Case cases[] = {
        {{"Level=5", "Nope"}, 2, "stompix: no debug option named 'Nope'\n"},
        {{"Level=5", "League=x", "Level=-3"},
         2,
         "stompix: debug option 'League' takes a whole number, not 'x'\n"
         "stompix: debug option 'Level' takes a whole number from 1 to 2147483647, not '-3'\n"},
        {{"Level=99999999999"},
         2,
         "stompix: debug option 'Level' takes a whole number from 1 to 2147483647, not '99999999999'\n"},
        {{"Level=5", "AbTestId=4"},
         1,
         "stompix: debug option 'AbTestId' cannot be set now: the game-management backend client is not "
         "running "
         "(headless play runs it only with --backend-url)\n"},
        {{"ClearAbTest"},
         1,
         "stompix: debug option 'ClearAbTest' cannot be pressed now: the game-management backend client is "
         "not "
         "running (headless play runs it only with --backend-url)\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(stompix::DebugOptionsCommand::Run(engine, c.commands, true, out, err), c.code)
            << c.commands[0];
        EXPECT_EQ(err.str(), c.err);
        EXPECT_EQ(out.str(), "") << "nothing applied, nothing listed";
        // The level is still its starting value, so the valid commands in the list had no effect
        // either.
        EXPECT_EQ(player.PlayerLevel(), 1);
    }
    std::ostringstream out;
    std::ostringstream err;
    // With no full list requested, the output is one answer per command, in the order given. A
    // bare name reads the option.
    EXPECT_EQ(stompix::DebugOptionsCommand::Run(engine, {"Level=5", "PlayerId"}, false, out, err), 0);
    EXPECT_EQ(out.str(), "Level = 5\nPlayerId = Not Initialized yet.\n");
}

// The options against the local backend server.
class DebugOptionsOnline : public backendtest::BackendTest {
protected:
    // The order matters: the server must be listening before the app starts, and the tests need
    // the player id and configuration that exist once the client has initialized. Recent service
    // records are cleared first, so that a test counts its own events.
    void SetUp() override {
        BackendTest::SetUp();
        vantor::VanAnalyticsController::Reset();
        platform::ServiceRecorder::Instance().ClearRecent();
        DebugOptionRegistry::Instance().Clear();
        SROptions::OnStartup();
        StartServer();
        StartApp();
        RunUntilInitialized();
    }
    void TearDown() override {
        // The registered options refer to the running client, so they are removed before the base
        // class takes that down.
        DebugOptionRegistry::Instance().Clear();
        BackendTest::TearDown();
        vantor::VanAnalyticsController::Reset();
    }
    static std::string Apply(const std::string& command) {
        const auto result = DebugOptionRegistry::Instance().Apply(command);
        EXPECT_TRUE(result.ok) << command << ": " << result.text;
        return result.text;
    }
};

TEST_F(DebugOptionsOnline, ThePlayerIdServerAndAssignmentComeFromTheClient) {
    EXPECT_EQ(Apply("PlayerId"), "PlayerId = " + std::to_string(vantor::VanGm::PlayerId()));
    EXPECT_EQ(Apply("ConnectedServer"), "ConnectedServer = GM : " + baseUrl);
    EXPECT_EQ(Apply("AbTestId"), "AbTestId = " + std::to_string(vantor::VanGm::Config()->AbTestId()));
    // The edit changes the client's configuration in memory, as the next line confirms. Nothing is
    // sent until an update is pressed.
    EXPECT_EQ(Apply("ABTestGroup=3"), "AbTestGroup = 3");
    EXPECT_EQ(vantor::VanGm::Config()->AbTestGroup(), 3);

    // The test events, once the analytics controller is up.
    platform::GameObject::Create("Analytics")->AddComponent<vantor::VanAnalyticsController>();
    // The controller is in the scene now, so the same presses that were held in the offline test
    // reach the service.
    Apply("SendStringAndIntParameter");
    Apply("SendOnlyStringParameter");
    std::vector<nlohmann::json> custom;
    for (const auto& r : platform::ServiceRecorder::Instance().Recent()) {
        // Skips the records of other services and the FirstOpen event, which leaves the two events
        // pressed here.
        if (r["service"] == "EngineAnalytics" && r["eventName"] != "FirstOpen") {
            custom.push_back(r);
        }
    }
    ASSERT_EQ(custom.size(), 2u);
    EXPECT_EQ(custom[0]["eventName"], "Test Event 1");
    // The number 33 must stay a JSON number; the second event has text in the same place.
    EXPECT_EQ(custom[0]["parameters"], (nlohmann::json{{"TestKey1", "TestValue1"}, {"TestKey2", 33}}));
    EXPECT_EQ(custom[1]["eventName"], "Test Event 2");
    EXPECT_EQ(custom[1]["parameters"],
              (nlohmann::json{{"TestKey1", "TestValue1"}, {"TestKey2", "TestValue2"}}));
}

TEST_F(DebugOptionsOnline, AnAcceptedUpdateWipesTheDeviceAndQuits) {
    std::ostringstream out;
    std::ostringstream err;
    // The commands run in the order given: the first two set the values in memory, and the press
    // then sends them.
    const int code = stompix::DebugOptionsCommand::Run(
        *engine, {"ABTestId=3", "ABTestGroup=1", "UpdateAbTest"}, false, out, err);
    EXPECT_EQ(code, 0) << err.str();
    const auto updates = Calls("updatePlayerAbTestAttributes");
    ASSERT_EQ(updates.size(), 1u);
    // The request carries its fields as text, hence "3" and not 3.
    EXPECT_EQ(updates[0].Field("abTestId"), "3");
    EXPECT_EQ(updates[0].Field("abTestGroup"), "1");
    EXPECT_TRUE(engine->QuitRequested());
    // Once the server accepts, the stored preferences are cleared as well, so the next start has
    // no device id or first-run mark left from this one.
    EXPECT_FALSE(platform::Prefs::HasKey("gmIsFirstTime"));
    EXPECT_FALSE(platform::Prefs::HasKey("gmDeviceId"));
}

// The server goes away after the client has initialized: the update is sent, fails, changes
// nothing, and the command line says so.
TEST_F(DebugOptionsOnline, ClearingWhileTheBackendIsUnreachableChangesNothingAndSaysSo) {
    // Stopped after SetUp has initialized the client, so the press is allowed and the failure
    // comes from the request.
    server->Stop();
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(stompix::DebugOptionsCommand::Run(*engine, {"ClearAbTest"}, false, out, err), 1);
    // The press did take place, so it is reported on the output, while its failure goes to the
    // error stream and the exit code.
    EXPECT_EQ(out.str(), "ClearAbTest pressed\n");
    EXPECT_EQ(err.str(), "stompix: ClearAbTest failed: the backend did not accept the update\n");
    // The attempt is counted although no server answered it, which separates this case from a
    // press that is refused up front.
    EXPECT_EQ(Calls("updatePlayerAbTestAttributes").size(), 1u);
    EXPECT_TRUE(capture.Contains("AB Test update FAILED!"));
    // A failed update must neither quit nor wipe: quitting here or losing the device id would
    // leave the player worse off with nothing changed on the server.
    EXPECT_FALSE(engine->QuitRequested());
    EXPECT_TRUE(platform::Prefs::HasKey("gmIsFirstTime"));
    EXPECT_TRUE(platform::Prefs::HasKey("gmDeviceId"));
}

// A client that never reached its server has no player id: nothing can be sent, and the
// command line says why at once instead of reporting a press.
class DebugOptionsUnreachable : public backendtest::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        DebugOptionRegistry::Instance().Clear();
        SROptions::OnStartup();
        StartServer();
        // Starting and then stopping the server gives the app a real address at which nothing
        // listens any more.
        server->Stop(); // its port on loopback now refuses
        StartApp();
        // Gives the client time to try the connection and fail before the test body runs.
        Advance(3);
    }
    void TearDown() override {
        DebugOptionRegistry::Instance().Clear();
        BackendTest::TearDown();
    }
};

TEST_F(DebugOptionsUnreachable, ClearAbTestIsRefusedWithTheReasonAndSendsNothing) {
    // The test makes sense only while the client is uninitialized, so it stops here if that is not
    // so.
    ASSERT_FALSE(vantor::VanGm::IsInitialized());
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(stompix::DebugOptionsCommand::Run(*engine, {"ClearAbTest"}, false, out, err), 1);
    EXPECT_EQ(out.str(), "");
    // Searching backwards from position 0 tests whether the text starts with this message. The
    // detail in the parentheses is left unchecked.
    EXPECT_EQ(
        err.str().rfind("stompix: debug option 'ClearAbTest' cannot be pressed now: the backend client has "
                        "not initialized (",
                        0),
        0u)
        << err.str();
    // The refusal comes before any request is made, unlike the failed update above, which shows up
    // as one call.
    EXPECT_TRUE(Calls("updatePlayerAbTestAttributes").empty());
    // The in-memory values can still be set: the client has its configuration.
    EXPECT_EQ(DebugOptionRegistry::Instance().Apply("AbTestId=4").text, "AbTestId = 4");
}

} // namespace
