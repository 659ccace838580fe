/*
 * Checks when the stat store saves by itself: on a 15-second timer, on pause and on quit. Each
 * case changes coins through PlayerStats, moves the engine clock or sends an application event,
 * then reads the preferences file through a second connection. The store is initialized on a
 * booted engine, and the last case checks its PlayerStats scene object.
 */
#include "data/stats/PlayerStatsHost.h"

#include "data/stats/IntStat.h"
#include "data/stats/PlayerStats.h"
#include "data/stats/StatStoreFixture.h"
#include "foundation/CoroutineController.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

#include <gtest/gtest.h>

namespace stompix {
namespace {

// The store's periodic, pause and quit saves on a running engine driven by the manual clock.
class PlayerStatsHostTest : public testsupport::StatStoreTest {
protected:
    PlayerStatsHostTest() {
        engine.Scenes().Register("Empty", [](platform::Scene&) {});
        engine.Boot("Empty");
        stats.Emplace<IntStat>("coins", 0, 1000000);
        PlayerStats::Initialize(stats);
    }
    // The fallback -1 lies outside the stat's range, so a missing key cannot pass for a stored 0.
    int DeviceCoins() const { return Device()->GetInt("coins", -1); }

    StatDictionary stats; // outlives the engine, whose shutdown still saves
    platform::Engine engine;
};

TEST_F(PlayerStatsHostTest, SavesEveryFifteenSecondsOfRealTime) {
    EXPECT_TRUE(vantor::CoroutineController::IsCoroutineRunning(PlayerStats::SaveRoutineKey()));
    EXPECT_EQ(PlayerStats::Counters().Passes, 0);
    engine.Step(0.1f); // the keyed runner takes the first step on the next frame
    EXPECT_EQ(PlayerStats::Counters().Passes, 1);
    // Slow motion does not stretch the interval.
    platform::Time::SetTimeScale(0.0f);
    PlayerStats::Set<int32_t>("coins", 300);
    // 14.5 s after the first pass is still inside the interval; the further 1.0 s crosses the 15 s
    // mark.
    engine.Advance(14.5f, 0.1f);
    EXPECT_EQ(DeviceCoins(), 0);
    engine.Advance(1.0f, 0.1f);
    EXPECT_EQ(DeviceCoins(), 300);
    EXPECT_EQ(PlayerStats::Counters().Passes, 2);

    PlayerStats::Set<int32_t>("coins", 301);
    engine.Advance(15.2f, 0.1f);
    EXPECT_EQ(DeviceCoins(), 301);
}

TEST_F(PlayerStatsHostTest, PauseAndQuitSaveAtOnce) {
    PlayerStats::Set<int32_t>("coins", 40);
    // False means resume, which must not save.
    engine.SendApplicationPause(false);
    EXPECT_EQ(DeviceCoins(), 0);
    engine.SendApplicationPause(true);
    EXPECT_EQ(DeviceCoins(), 40);

    PlayerStats::Set<int32_t>("coins", 41);
    engine.Quit();
    EXPECT_EQ(DeviceCoins(), 41);
}

TEST_F(PlayerStatsHostTest, TheHostSurvivesSceneLoadsAndAReinitializeReplacesIt) {
    engine.Scenes().Register("Next", [](platform::Scene&) {});
    engine.Scenes().LoadScene("Next");
    engine.Step(0.1f);
    ASSERT_NE(platform::GameObject::Find("PlayerStats"), nullptr);

    PlayerStats::Initialize(stats);
    // Gives the replaced host a frame to disappear, as destroyed objects go at the end of a frame.
    engine.Step(0.1f);
    int hosts = 0;
    for (size_t i = 0; i < engine.Scenes().KeepAlive().RootCount(); ++i) {
        hosts += engine.Scenes().KeepAlive().RootAt(i)->name() == "PlayerStats" ? 1 : 0;
    }
    EXPECT_EQ(hosts, 1);
}

} // namespace
} // namespace stompix
