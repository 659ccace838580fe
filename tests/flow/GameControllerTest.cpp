// The level cycle: which level loads, the start gate, the per-level reports, the saves on pause
// and quit, and a level that cannot be found.
#include "flow/GameController.h"

#include "GameFixture.h"
#include "flow/CrossfadeBehaviour.h"
#include "flow/GameLoopServices.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Image.h"
#include "screens/GameContentTypes.h"
#include "screens/navigation/Nav.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

using namespace platform;
using namespace stompix;
using gametest::Game;

TEST(InGameController, LevelsRepeatFromTheFirstAfterTheLast) {
    // Declared before the game and so destroyed after it: the folder outlives the session that
    // keeps its record there.
    testsupport::TempDir dir;
    Game game(dir.Path(), 1);
    auto* controller = GameObject::Create("InGame")->AddComponent<InGameController>();
    controller->SetLevels({"A", "B", "C", "D", "E"});
    // Levels count from 1 and wrap by the list's length: level 12 is index 11, and 11 modulo 5 is
    // 1, which is B.
    const std::pair<int, const char*> cases[] = {{1, "Levels/Level_A"},
                                                 {5, "Levels/Level_E"},
                                                 {6, "Levels/Level_A"},
                                                 {7, "Levels/Level_B"},
                                                 {12, "Levels/Level_B"}};
    for (const auto& [level, path] : cases) {
        EXPECT_EQ(controller->GetLevelToLoad(level), path) << level;
    }
    // A list that names its repeated part: after E come C, D, E again and again, each run
    // through them one pass further.
    controller->SetLevels({"A", "B", "C", "D", "E"}, 2);
    // The 2 passed above is the index of C, where the repeated part starts. Level 100 lies 94
    // places after level 6, the first repeated one; 94 over 3 is 31 with 1 left, so it is D on
    // pass 32. Levels played from the list the first time are pass 0.
    const std::tuple<int, const char*, int> repeated[] = {
        {2, "Levels/Level_B", 0}, {5, "Levels/Level_E", 0}, {6, "Levels/Level_C", 1},
        {8, "Levels/Level_E", 1}, {9, "Levels/Level_C", 2}, {100, "Levels/Level_D", 32}};
    for (const auto& [level, path, pass] : repeated) {
        EXPECT_EQ(controller->GetLevelToLoad(level), path) << level;
        EXPECT_EQ(controller->GetRepeatPass(level), pass) << level;
    }
    // With no levels the path comes back empty, so callers must expect that.
    controller->SetLevels({});
    EXPECT_EQ(controller->GetLevelToLoad(3), "");
}

TEST(GameController, TheGameWaitsForTheBackendGateAndDoAfterInitializedRunsOnce) {
    testsupport::TempDir dir;
    // Lives outside the inner block because the hook below writes to it by reference and must not
    // outlast it.
    std::function<void()> pending;
    {
        Game game(dir.Path(), 1);
        // Set before Start boots the scene, so the start-up action is kept in pending instead of
        // running, and the test chooses when the backend is ready.
        GameLoopServices::DoAfterBackendInitialized = [&](std::function<void()> action) {
            pending = std::move(action);
        };
        game.Start(false);
        GameController* controller = GameController::Instance();
        ASSERT_NE(controller, nullptr);
        int ran = 0;
        controller->DoAfterInitialized([&] { ++ran; });
        // The condition never holds, so this runs exactly 60 frames, one second, with the gate
        // still closed.
        game.RunUntil([] { return false; }, 60);
        EXPECT_FALSE(controller->IsInitialized());
        EXPECT_EQ(game.Match(), nullptr);
        EXPECT_EQ(ran, 0);
        int raised = 0;
        auto token = GameController::Initialized.Subscribe([&](bool) { ++raised; });
        ASSERT_TRUE(pending);
        // Opens the gate. The checks that follow run without a frame in between, so the flag, the
        // queued action and the event all happen within this call.
        pending();
        EXPECT_TRUE(controller->IsInitialized());
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(raised, 1);
        controller->SetIsInitialized(true); // the same value raises nothing
        EXPECT_EQ(raised, 1);
        controller->DoAfterInitialized([&] { ++ran; });
        EXPECT_EQ(ran, 2); // at once, once initialized
        GameController::Initialized.Unsubscribe(token);
        EXPECT_TRUE(game.WaitForFaceOff());
    }
}

TEST(GameController, EachLevelStartsAndStopsProgressAndOnlyTheFirstReportsTheFirstLevel) {
    testsupport::TempDir dir;
    // The hooks below count into these by reference, so they are declared outside the block and
    // outlive the game.
    int starts = 0, firstLevel = 0;
    std::vector<int> stops;
    {
        Game game(dir.Path(), 2);
        GameLoopServices::StartProgress = [&] { ++starts; };
        GameLoopServices::StopProgress = [&](int status) { stops.push_back(status); };
        GameLoopServices::ReportFirstLevelCompleted = [&] { ++firstLevel; };
        game.Start();
        ASSERT_TRUE(game.PlayLevels(3));
        EXPECT_EQ(firstLevel, 1);
        EXPECT_TRUE(PlayerData::Instance().FirstLevelCompleted());
        ASSERT_EQ(stops.size(), 3u);
        for (size_t i = 0; i < stops.size(); ++i) {
            // A stop carries 1 for a won level and 0 for a lost one, in the order in which the bot
            // reported them.
            EXPECT_EQ(stops[i], game.bot->Reports()[i].won ? 1 : 0);
        }
        // Only a lower bound, because a further level may already have started when the third
        // report arrives, while the stops must be exactly three.
        EXPECT_GE(starts, 3);
    }
}

// Between two levels the player sees the game-over screen, then the cover, then the next level:
// the screen closes only once the cover is fully up over it.
TEST(GameController, TheCoverIsUpBeforeTheGameOverScreenCloses) {
    testsupport::TempDir dir;
    Game game(dir.Path(), 3);
    game.Start();
    ASSERT_TRUE(game.WaitForFaceOff());
    // A Ref reads null after the old level is destroyed, so nextLevel can compare against it
    // safely at any point of the change.
    const Ref<GameObject> oldLevel(&InGameController::Instance()->CurrentLevel()->gameObject());
    bool ended = false;
    auto token = InGameController::GameEnded.Subscribe([&](bool) { ended = true; });
    ASSERT_TRUE(game.RunUntil([&] { return ended; }, 60 * 400));
    InGameController::GameEnded.Unsubscribe(token);
    Image* cover = CrossfadeBehaviour::Instance()->Image();
    ASSERT_NE(cover, nullptr);
    bool sawScreenUnderTheFade = false;
    const auto nextLevel = [&] {
        LevelBehaviour* level = InGameController::Instance()->CurrentLevel();
        return level && &level->gameObject() != oldLevel.Get();
    };
    // The change must be complete within 120 frames, two seconds. The cover is checked before each
    // frame, so a single frame with the screen gone under a thin cover fails.
    for (int frame = 0; frame < 120 && !nextLevel(); ++frame) {
        if (!vantor::Nav::Panel()->CompareActiveContentType(GameContentTypes::GameOverPanel)) {
            EXPECT_GE(cover->GetColor().w, 0.999f)
                << "frame " << frame << ": the screen went under a thin cover";
        } else if (cover->GetColor().w > 0.2f && cover->GetColor().w < 0.8f) {
            // Seeing the screen at a middling alpha proves a gradual fade over it; a cover that
            // jumped to full would pass the check above but not this one.
            sawScreenUnderTheFade = true;
        }
        game.engine.Frame(Game::Frame);
    }
    EXPECT_TRUE(nextLevel());
    EXPECT_TRUE(sawScreenUnderTheFade) << "the game-over screen stays while the cover fades in";
}

TEST(GameController, TheStoredSoundSettingHoldsFromTheStart) {
    testsupport::TempDir dir;
    for (const bool sound : {false, true}) {
        {
            // This session only writes the setting. It closes at the end of the block, so the one
            // below has to read the value from the folder.
            Game setup(dir.Path(), 1);
            PlayerData::Instance().SetSoundEnabled(sound);
            PlayerStats::SaveDirtyStats();
        }
        // Neither expected result is 0.5, so the volume checked below must have been set by the
        // start-up.
        Audio::SetMasterVolume(0.5f);
        Game game(dir.Path(), 1);
        game.Start(false);
        EXPECT_FLOAT_EQ(Audio::MasterVolume(), sound ? 1.0f : 0.0f);
    }
    // The volume is global and would carry over into later tests.
    Audio::Reset();
}

TEST(GameController, TheRewardFollowsTheIncomeLevel) {
    testsupport::TempDir dir;
    {
        // As in the sound test, a separate session stores the level first, so the game under test
        // loads it as saved data.
        Game setup(dir.Path(), 1);
        PlayerData::Instance().SetIncomeUpgradeLevel(20);
        PlayerStats::SaveDirtyStats();
    }
    Game game(dir.Path(), 4);
    game.Start();
    ASSERT_TRUE(game.PlayLevels(2));
    for (const LevelReport& r : game.bot->Reports()) {
        // The exact reward may differ between levels; each must fall within 480 to 579, both ends
        // included.
        EXPECT_GE(r.coinsEarned, 480);
        EXPECT_LE(r.coinsEarned, 579);
    }
}

TEST(GameController, AFinishedLevelReachesTheDeviceAtOnce) {
    testsupport::TempDir dir;
    Game game(dir.Path(), 2);
    // The stored and recorded values start out different, so a handler that never ran could not
    // pass by matching defaults.
    int storedLevel = 0, storedCoins = -1, recordLevel = 0, recordCoins = 0;
    game.Start();
    ASSERT_TRUE(game.WaitForFaceOff());
    // Runs after the game controller's own handler: what a process killed now would find.
    const auto token = InGameController::GameEnded.Subscribe([&](bool) {
        // Opens the file a second time instead of asking the running game, so the values come from
        // what was written and not from memory. The -1 tells a missing amount from a real zero.
        auto device = platform::PrefsStore::Open(dir.Path() / platform::PrefsStore::FileName);
        storedLevel = device->GetInt("PlayerLevel");
        storedCoins = device->GetInt("CurrencyAmount", -1);
        recordLevel = PlayerData::Instance().PlayerLevel();
        recordCoins = PlayerData::Instance().CurrencyAmount();
    });
    ASSERT_TRUE(game.PlayLevels(1));
    InGameController::GameEnded.Unsubscribe(token);
    // Makes the coin comparison meaningful: two zeros would match even if nothing had been earned.
    EXPECT_GT(recordCoins, 0);
    EXPECT_EQ(storedLevel, recordLevel);
    EXPECT_EQ(storedCoins, recordCoins);
}

TEST(GameController, PausingAndQuittingSaveTheRecordResumingDoesNot) {
    testsupport::TempDir dir;
    Game game(dir.Path(), 1);
    game.Start(false);
    // The stat store's own host saves on pause too; count this controller's passes alone.
    GameController* controller = GameController::Instance();
    const auto passes = [] { return PlayerStats::Counters().Passes; };
    // Counted from here because starting up may already have made passes. No frame runs between
    // the calls below, so each difference belongs to the call just before it.
    const int64_t before = passes();
    controller->OnApplicationPause(true);
    EXPECT_EQ(passes(), before + 1);
    controller->OnApplicationPause(false);
    EXPECT_EQ(passes(), before + 1);
    controller->OnApplicationQuit();
    EXPECT_EQ(passes(), before + 2);
}

TEST(GameController, AMissingLevelIsReportedAndNothingLoads) {
    testsupport::TempDir dir;
    Game game(dir.Path(), 1);
    testsupport::LogCapture log;
    game.Start(false);
    // Start has booted the scene but no frame has run through RunUntil yet, so the list is
    // replaced before the 60 frames in which a level would load.
    InGameController::Instance()->SetLevels({"Nowhere"});
    game.RunUntil([] { return false; }, 60);
    // The log must name the full path that was looked for, which shows that the lookup took place
    // and that the null level below is its result.
    EXPECT_TRUE(log.Contains("Levels/Level_Nowhere"));
    EXPECT_EQ(InGameController::Instance()->CurrentLevel(), nullptr);
}

} // namespace
