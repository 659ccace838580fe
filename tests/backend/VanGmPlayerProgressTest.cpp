/*
 * Follows progress steps from start to acknowledgement. A started step is open (non-finalized)
 * until it is stopped; then it is stored under "gmPlayerProgress" and posted, and the stored copy
 * goes once the server accepts it. Steps that end during a running send wait for the next one, and
 * refused ones are retried or resent after a restart. Tests set the stored flags and level before
 * StartApp, which decides whether "GameStart" is opened and which level comes first.
 */
#include "backend/VanGmPlayerProgress.h"

#include "BackendFixture.h"
#include "foundation/CoroutineController.h"

#include <algorithm>

using namespace backendtest;
using vantor::PlayerProgress;
using vantor::VanGm;
using vantor::VanGmPlayerProgress;

namespace {

class Progress : public BackendTest {
protected:
    // Looked up at each call, so it can be used again after a test restarts the app.
    VanGmPlayerProgress& Tracker() { return *VanGm::PlayerProgress(); }

    /// The "progress" fields the server received, oldest first.
    std::vector<std::string> SentProgress() const {
        std::vector<std::string> out;
        // Refused posts are counted here too, whereas server->Progress() holds the rows that were
        // accepted.
        for (const auto& c : Calls("updatePlayerProgress")) {
            out.push_back(c.Field("progress"));
        }
        return out;
    }
    /// Plays one level: starts it, lets `seconds` pass, stops it with `status`.
    void PlayLevel(double seconds, int status) {
        // No level is passed: the step is named after the stored level, so a stored 3 gives
        // "L003".
        Tracker().StartProgress();
        Advance(seconds);
        Tracker().StopProgress(status);
    }
};

TEST(ProgressWireForm, LevelNamesAndTheBareArray) {
    // The number is padded to three digits and grows beyond that without being cut.
    EXPECT_EQ(VanGmPlayerProgress::LevelStepName(1), "L001");
    EXPECT_EQ(VanGmPlayerProgress::LevelStepName(42), "L042");
    EXPECT_EQ(VanGmPlayerProgress::LevelStepName(1234), "L1234");
    VanGmPlayerProgress::PlayerProgressCollection collection;
    PlayerProgress a("L001");
    a.Finalize(1);
    // Set after Finalize, so the expected text has 37 whatever duration Finalize worked out.
    a.stepDuration = 37;
    collection.ProgressList = {a};
    EXPECT_EQ(VanGmPlayerProgress::ToWireForm(collection.ToJson()),
              R"([{"stepName":"L001","stepCount":1,"stepDuration":37,"status":1}])");
    // The key is the step name followed by the status: "L001" and 1 give "L0011". Runs of one
    // level with different results therefore have different keys.
    EXPECT_EQ(a.Key(), "L0011");
}

TEST_F(Progress, FirstRunGameStartThenALevelWithTheirWireForms) {
    StartServer();
    StartApp();
    RunUntilInitialized();
    EXPECT_NE(Tracker().NonFinalized().Values().size(), 0u); // "GameStart" is open
    Advance(3);
    Tracker().StartProgress(); // stops "GameStart" and opens L001
    Advance(20);
    // A pause stops the clock of every open step.
    engine->SendApplicationPause(true);
    Advance(100);
    engine->SendApplicationPause(false);
    Advance(17);
    Tracker().StopProgress(1);
    Advance(1);

    const auto progress = SentProgress();
    ASSERT_EQ(progress.size(), 2u);
    // Compares the 45 characters before the duration, so the test does not depend on how long
    // startup took.
    EXPECT_EQ(progress[0].substr(0, 45), R"([{"stepName":"GameStart","stepCount":1,"stepD)");
    // 20 s before the pause and 17 s after it make 37; the 100 s in between are not counted.
    EXPECT_EQ(progress[1], R"([{"stepName":"L001","stepCount":1,"stepDuration":37,"status":1}])");
    const auto call = Calls("updatePlayerProgress")[1];
    // The order of the form fields is part of the check, not just their presence.
    EXPECT_EQ(call.Names(),
              (std::vector<std::string>{"clientApiVersion", "secretKey", "gameId", "playerId", "progress"}));
    EXPECT_EQ(call.Field("playerId"), std::to_string(VanGm::PlayerId()));
    EXPECT_DOUBLE_EQ(call.options.timeoutSeconds, 30);
    EXPECT_FALSE(call.options.chunkedTransfer);
    EXPECT_EQ(server->Progress().size(), 2u);
    // Level 1 was won, so the stored level is now 2, and the flag for "GameStart" is set. The
    // stored progress is gone because both posts were accepted.
    EXPECT_EQ(platform::Prefs::GetInt("gmProgressLevel"), 2);
    EXPECT_EQ(platform::Prefs::GetInt("gmProgressGameStart"), 1);
    EXPECT_FALSE(platform::Prefs::HasKey("gmPlayerProgress"));

    // "GameStart" is never tracked again on this install.
    Restart();
    RunUntilInitialized();
    EXPECT_EQ(Tracker().NonFinalized().Count(), 0);
}

TEST_F(Progress, StatusTwoSendsZeroButAdvancesTheLevel) {
    StartServer();
    // With this flag set "GameStart" is not opened, which leaves level steps alone in what is
    // sent. Other tests here do the same.
    platform::Prefs::SetInt("gmProgressGameStart", 1);
    platform::Prefs::SetInt("gmProgressLevel", 3);
    StartApp();
    RunUntilInitialized();
    // Status 2 goes out as 0 but moves the level from 3 to 4. The plain failure that follows is
    // sent for L004 and leaves the level at 4.
    PlayLevel(5, 2);
    Advance(1);
    PlayLevel(6, 0);
    Advance(1);
    EXPECT_EQ(SentProgress(), (std::vector<std::string>{
                                  R"([{"stepName":"L003","stepCount":1,"stepDuration":5,"status":0}])",
                                  R"([{"stepName":"L004","stepCount":1,"stepDuration":6,"status":0}])"}));
    EXPECT_EQ(platform::Prefs::GetInt("gmProgressLevel"), 4);
}

TEST_F(Progress, RunsFinishedBeforeInitializationAreAggregatedIntoOneRecord) {
    StartServer();
    platform::Prefs::SetInt("gmProgressGameStart", 1);
    platform::Prefs::SetInt("gmProgressLevel", 5);
    // Without a connection the finished runs can't be sent and pile up in the stored progress.
    platform::Device::SetInternetReachability(platform::NetworkReachability::NotReachable);
    StartApp();
    Advance(1);
    PlayLevel(10, 0);
    Advance(1);
    // The first failure left the level at 5, so this run has the same key, "L0050", and is merged:
    // the count becomes 2 and the duration 10 + 20 = 30.
    PlayLevel(20, 0);
    Advance(1);
    EXPECT_TRUE(capture.Contains("[VanGm] : VanGm is NOT Initialized yet!"));
    EXPECT_TRUE(platform::Prefs::HasKey("gmPlayerProgress"));
    platform::Device::SetInternetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    RunUntilInitialized();
    Advance(1);
    EXPECT_EQ(SentProgress(), (std::vector<std::string>{
                                  R"([{"stepName":"L005","stepCount":2,"stepDuration":30,"status":0}])"}));
}

TEST_F(Progress, RejectedSendsAreStoredAndRetriedEveryTenSeconds) {
    StartServer();
    platform::Prefs::SetInt("gmProgressGameStart", 1);
    std::string error;
    // A refusal with -1, then an answer that does not parse: both keep the data.
    ASSERT_TRUE(server->AddFault("updatePlayerProgress:code:-1:1", error)) << error;
    StartApp();
    RunUntilInitialized();
    PlayLevel(8, 1);
    Advance(1);
    EXPECT_TRUE(capture.Contains("[VanGm] : UpdatePlayerProgress REJECTED! responseCode: 200 errorCode: "
                                 "{\"ServerReturnCode\":-1}"));
    EXPECT_TRUE(platform::Prefs::HasKey("gmPlayerProgress"));
    // Added after the first refusal, so it hits the first retry. The calls are then: refused,
    // unreadable answer, accepted.
    ASSERT_TRUE(server->AddFault("updatePlayerProgress:malformed:1", error)) << error;
    // A level finished while a retry is pending joins it.
    PlayLevel(4, 1);
    // Covers both remaining retries: the first is due within ten seconds of the refusal and the
    // second about ten seconds after that.
    Advance(30);
    const auto calls = Calls("updatePlayerProgress");
    ASSERT_EQ(calls.size(), 3u);
    // Ten seconds of real time, plus the frames in which the keyed delayed call and the send
    // routine take their first steps.
    EXPECT_NEAR(calls[2].at - calls[1].at, 10.2, 0.15);
    std::vector<std::string> delivered;
    for (const auto& row : server->Progress()) {
        delivered.push_back(row.stepName);
    }
    // Sorted because the order of rows within one post is not what is tested.
    std::sort(delivered.begin(), delivered.end());
    EXPECT_EQ(delivered, (std::vector<std::string>{"L001", "L002"}));
    EXPECT_FALSE(platform::Prefs::HasKey("gmPlayerProgress"));
}

TEST_F(Progress, ARestartResendsWhatWasNotAcknowledged) {
    StartServer();
    platform::Prefs::SetInt("gmProgressGameStart", 1);
    std::string error;
    // Stays in force for the whole first run, so nothing is accepted until ClearFaults.
    ASSERT_TRUE(server->AddFault("updatePlayerProgress:code:-1", error)) << error;
    StartApp();
    RunUntilInitialized();
    PlayLevel(12, 1);
    Advance(1);
    StopApp(false); // the process ends without going to the background
    server->ClearFaults();
    EXPECT_TRUE(server->Progress().empty());
    StartApp();
    RunUntilInitialized();
    Advance(1);
    ASSERT_EQ(server->Progress().size(), 1u);
    EXPECT_EQ(server->Progress()[0].stepName, "L001");
    // The 12 s come from the stored copy, as the new run played no level.
    EXPECT_EQ(server->Progress()[0].stepDuration, 12);
}

TEST_F(Progress, ALevelEndingWhileASendRunsGoesOutOnTheNextPhysicsStep) {
    StartServer();
    platform::Prefs::SetInt("gmProgressGameStart", 1);
    StartApp();
    RunUntilInitialized();
    PlayLevel(5, 1);
    // Single short frames keep the request unanswered while the next level is played; a longer
    // Advance could let the answer in first.
    engine->Frame(0.1f); // the send routine posts its request
    ASSERT_TRUE(vantor::CoroutineController::IsCoroutineRunning("gmSendProgress"));
    Tracker().StartProgress();
    engine->Frame(0.1f);
    Tracker().StopProgress(0);
    // The step can't join the post already under way, so it is held in the waiting list until that
    // send is over.
    EXPECT_EQ(Tracker().Waiting().size(), 1u);
    // The waiting step is stored at once: it never lives in memory only.
    EXPECT_NE(platform::Prefs::GetString("gmPlayerProgress").find("L002"), std::string::npos);
    Frame(); // the first answer arrives
    // The accepted step is gone from the device and the waiting one is there: a run that ends
    // before the next send resends L002, and not L001.
    const std::string stored = platform::Prefs::GetString("gmPlayerProgress");
    EXPECT_EQ(stored.find("L001"), std::string::npos) << stored;
    EXPECT_NE(stored.find("L002"), std::string::npos) << stored;
    Advance(0.5);
    // L002 lasted one frame of 0.1 s, which is sent as 0 whole seconds.
    EXPECT_EQ(SentProgress(), (std::vector<std::string>{
                                  R"([{"stepName":"L001","stepCount":1,"stepDuration":5,"status":1}])",
                                  R"([{"stepName":"L002","stepCount":1,"stepDuration":0,"status":0}])"}));
    EXPECT_TRUE(capture.Contains("[VanGm] : Adding Waiting Progress: L0020 to Finalized Dictionary"));
}

TEST_F(Progress, TrackingSwitchedOffAtTheBackendDiscardsEverything) {
    StartServer();
    gmdev::TrackerSettings settings = server->Settings();
    settings.gameSettings["trackProgress"] = false;
    server->SetSettings(settings);
    // The stored form has two parallel lists: the key at an index belongs to the value at the same
    // index. This is a finished step left by an earlier run, which must be dropped too.
    platform::Prefs::SetString(
        "gmPlayerProgress",
        R"({"m_keys":["L0011"],"m_values":[{"stepName":"L001","stepCount":1,"stepDuration":3,"status":1}]})");
    StartApp();
    RunUntilInitialized();
    Advance(1);
    EXPECT_TRUE(capture.Contains("[VanGm] : Player Progress is disabled in GM. Please enable it."));
    EXPECT_TRUE(Calls("updatePlayerProgress").empty());
    EXPECT_FALSE(platform::Prefs::HasKey("gmPlayerProgress"));
    // The "GameStart" flag is not set in this test, yet no open step is left either.
    EXPECT_EQ(Tracker().NonFinalized().Count(), 0);
}

TEST_F(Progress, MisuseWritesItsLinesAndChangesNothing) {
    StartServer();
    platform::Prefs::SetInt("gmProgressGameStart", 1);
    StartApp();
    RunUntilInitialized();
    // With two arguments the level comes first. This is level 1 with the unknown status 3; the
    // next call has a valid status but level 0.
    Tracker().StopProgress(1, 3);
    Tracker().StopProgress(0, 1);
    // One call for a level that is not open writes two lines, one from the lookup and one from
    // PauseProgress itself.
    Tracker().PauseProgress(7);
    Tracker().StartProgress("Shop");
    // The second start of an open key is refused.
    Tracker().StartProgress("Shop");
    EXPECT_TRUE(capture.Contains(
        "Stop progress could not be initiated. Please send one of the following options as "
        "status parameter:\n- 0: Player failed the level.\n- 1: Player succeeded the "
        "level.\n- 2: Player failed the level, but still increase the player's level in GM."));
    EXPECT_TRUE(capture.Contains("[VanGm] : Level can NOT be lower than 1!"));
    EXPECT_TRUE(
        capture.Contains("[VanGm] [GetNonFinalizedProgress]: Player progress with key L007 does NOT exist!"));
    EXPECT_TRUE(capture.Contains("[VanGm] [PauseProgress]: Player progress with key L007 does NOT exist!"));
    EXPECT_TRUE(capture.Contains("[VanGm] : Same progress with key: Shopis ALREADY being tracked!"));
    Advance(1);
    EXPECT_TRUE(Calls("updatePlayerProgress").empty());
    EXPECT_EQ(platform::Prefs::GetInt("gmProgressLevel", 1), 1);
}

TEST_F(Progress, PersistentModeResumesAKilledLevelFromItsSavedDuration) {
    StartServer();
    platform::Prefs::SetInt("gmProgressGameStart", 1);
    // Must be set before StartApp for the first run to save its open level.
    localSettings.PersistentProgressEnabled = true;
    StartApp();
    RunUntilInitialized();
    Tracker().StartProgress();
    Advance(20);
    // Going to the background is what saves the open step; the kill below gives no further chance
    // to do so.
    engine->SendApplicationPause(true);
    Frame();
    StopApp(false); // killed while in the background
    StartApp();
    RunUntilInitialized();
    Tracker().StartProgress(); // the restored level continues
    Advance(15);
    Tracker().StopProgress(1);
    Advance(1);
    ASSERT_EQ(server->Progress().size(), 1u);
    // 20 s saved from the first run plus 15 s in the second. A step started afresh would have
    // reported 15.
    EXPECT_EQ(server->Progress()[0].stepDuration, 35);
}

TEST_F(Progress, AStoredTextThatDoesNotParseIsSetAside) {
    StartServer();
    platform::Prefs::SetString("gmPlayerProgress", R"({"m_keys":["L0011"],"m_values":[{"stepName":)");
    StartApp();
    RunUntilInitialized();
    EXPECT_TRUE(capture.Contains("Stored progress \"gmPlayerProgress\" cannot be read"));
    // The damaged text is kept unchanged under a second key, and the original key is freed for new
    // progress.
    EXPECT_EQ(platform::Prefs::GetString("gmPlayerProgress.unreadable"),
              R"({"m_keys":["L0011"],"m_values":[{"stepName":)");
    EXPECT_FALSE(platform::Prefs::HasKey("gmPlayerProgress"));
}

} // namespace
