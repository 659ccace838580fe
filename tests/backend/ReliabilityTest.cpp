// An outage of several minutes, with levels played meanwhile, a restart in the middle of it and a
// kill of the game after it.
#include "BackendFixture.h"
#include "backend/VanGmPlayerProgress.h"

#include <map>

using namespace backendtest;
using vantor::VanGm;
using vantor::VanGmControllerBase;

namespace {

class Reliability : public BackendTest {
protected:
    // Whole-second frames: every measured interval is a whole number of seconds, so the totals
    // below can be compared exactly.
    void StartRun() {
        StartApp();
        platform::Time::SetMaximumDeltaTime(1.0f);
        VanGmControllerBase::Initialized.Subscribe([this] { readyAt = Now(); });
    }
    /// Leaves the app the way a phone does (focus lost, then paused) and ends the process;
    /// the foreground time of the run ends with the focus loss.
    void EndRun() {
        foregroundSeconds += Now() - readyAt;

        StopApp(true);
    }
    /// Kills the process with nothing in flight; every foreground second up to now was counted.
    void KillRun() {
        Frame(1.0f);
        foregroundSeconds += Now() - readyAt;

        KillApp();
    }
    void PlayLevel(int seconds) {
        VanGm::PlayerProgress()->StartProgress();
        Advance(seconds, 1.0f);
        VanGm::PlayerProgress()->StopProgress(1);
        ++levelsPlayed;
        Advance(1, 1.0f);
    }

    double readyAt = 0;
    double foregroundSeconds = 0;
    int levelsPlayed = 0;
};

TEST_F(Reliability, AnOutageWithARestartLosesNothingAndCountsNothingTwice) {
    StartServer();
    StartRun();
    ASSERT_TRUE(
        RunUntil([] { return VanGm::IsInitialized() && VanGmControllerBase::IsInitialized(); }, 10, 1.0f));
    PlayLevel(20);

    // The backend goes away for several minutes.
    server->Stop();
    double outage = -Now();
    PlayLevel(40);
    PlayLevel(35);
    PlayLevel(50);
    Advance(20, 1.0f);
    outage += Now();
    EndRun(); // restart in the middle of the outage
    StartRun();
    outage -= Now();
    Advance(15, 1.0f);
    EXPECT_EQ(VanGm::Status(), Status::Failed);
    EXPECT_TRUE(VanGmControllerBase::IsInitialized()); // the game started anyway
    PlayLevel(45);
    PlayLevel(30);
    Advance(25, 1.0f);

    outage += Now();
    EXPECT_GT(outage, 240); // more than four minutes of the manual clock
    RestartServer();
    ASSERT_TRUE(server && server->IsRunning());
    ASSERT_TRUE(RunUntil([] { return VanGm::IsInitialized(); }, 15, 1.0f));
    PlayLevel(25);
    Advance(40, 1.0f);
    // Killed in the middle of a level and of a session interval.
    VanGm::PlayerProgress()->StartProgress();
    Advance(17, 1.0f);
    KillRun();
    StartRun();
    ASSERT_TRUE(
        RunUntil([] { return VanGm::IsInitialized() && VanGmControllerBase::IsInitialized(); }, 10, 1.0f));
    PlayLevel(10); // the killed level again
    Advance(20, 1.0f);
    EndRun();

    // Progress: every level arrived exactly once (count and seconds), "GameStart" once.
    std::map<std::string, int> counts;
    std::map<std::string, int> seconds;
    for (const auto& row : server->Progress()) {
        counts[row.stepName] += row.stepCount;
        seconds[row.stepName] += row.stepDuration;
    }
    const std::map<std::string, int> played = {{"L001", 20}, {"L002", 40}, {"L003", 35}, {"L004", 50},
                                               {"L005", 45}, {"L006", 30}, {"L007", 25}, {"L008", 10}};
    EXPECT_EQ(counts.size(), played.size() + 1);
    EXPECT_EQ(counts["GameStart"], 1);
    for (const auto& [name, duration] : played) {
        EXPECT_EQ(counts[name], 1) << name;
        EXPECT_EQ(seconds[name], duration) << name;
    }
    EXPECT_FALSE(platform::Prefs::HasKey("gmPlayerProgress"));

    // Sessions: the seconds of all records, a resend (the same record again: key, seconds and
    // impressions) counted once, equal the foreground time of the four runs exactly, the killed
    // one included. Keys alone may repeat: a key is the server's clock in whole seconds.
    int sessionSeconds = 0;
    for (const auto& row : server->SessionRecords()) {
        if (!row.resend) {
            sessionSeconds += row.duration;
        }
    }
    EXPECT_EQ(sessionSeconds, static_cast<int>(foregroundSeconds));
    // Nothing is left waiting on the device.
    EXPECT_EQ(platform::Prefs::GetString("gmSentImpressionData", "{}"), "{}");
    EXPECT_EQ(platform::Prefs::GetInt("gmSessionDuration"), 0);
}

} // namespace
