#pragma once
// The whole game as the app runs it headless, through the app's own game session: the real
// content, the main scene with its screens, the player record on a real SQLite file in a
// temporary folder, the bot as the player, on the manual clock with the app's fixed frame.
#include "content/levels/GameScene.h"
#include "data/player/PlayerData.h"
#include "data/stats/PlayerStats.h"
#include "data/stats/StatDictionary.h"
#include "flow/HeadlessBot.h"
#include "flow/InGameController.h"
#include "flow/LevelBehaviour.h"
#include "flow/MatchController.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "screens/FaceOffPanel.h"
#include "session/GameSession.h"
#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace gametest {

/// The content, loaded once for every test.
inline const stompix::GameScene::Content& SharedContent() {
    static const stompix::GameScene::Content content = [] {
        stompix::GameScene::Content c;
        const std::string error = stompix::GameScene::Load(c);
        EXPECT_EQ(error, "");
        return c;
    }();
    return content;
}

class Game {
public:
    static constexpr float Frame = 1.0f / 60.0f;

    /// A started session with a fresh record in `dir` (kept between two Games on the same folder):
    /// the app's own headless start-up, the scene installed and not yet loaded.
    explicit Game(const std::filesystem::path& dir, uint64_t seed)
        : _session(Options(dir, seed)), engine(_session.Engine()) {
        std::string error;
        EXPECT_TRUE(_session.Start(error)) << error;
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    /// Boots the scene; with `bot` the bot plays.
    void Start(bool bot = true, bool upgrades = false) {
        ASSERT_TRUE(_session.Boot());
        if (bot) {
            this->bot = _session.AddBot(upgrades);
        }
    }
    /// Frames until `done` holds or `maxFrames` have run; whether it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) {
                return true;
            }
            _session.Frame(Frame);
        }
        return done();
    }
    /// Frames until the bot has reported `levels` levels.
    bool PlayLevels(size_t levels, int maxFramesPerLevel = 60 * 400) {
        return RunUntil([&] { return bot->Reports().size() >= levels; },
                        maxFramesPerLevel * static_cast<int>(levels));
    }
    /// Frames until the level's match has set up the face-off.
    bool WaitForFaceOff(int maxFrames = 60 * 5) {
        return RunUntil([&] { return Match() && Match()->IsInitialized(); }, maxFrames);
    }
    /// The challenge button's press, as the face-off screen handles it.
    void AcceptChallenge() {
        if (auto* panel = engine.Scenes().FindObjectOfType<stompix::FaceOffPanel>(true)) {
            panel->OnChallengeButtonPressed();
        }
    }
    stompix::MatchController* Match() const {
        stompix::InGameController* game = stompix::InGameController::Instance();
        stompix::LevelBehaviour* level = game ? game->CurrentLevel() : nullptr;
        return level ? level->gameObject().GetComponentInChildren<stompix::MatchController>(true) : nullptr;
    }

private:
    static stompix::GameSessionOptions Options(const std::filesystem::path& dir, uint64_t seed) {
        stompix::GameSessionOptions options;
        options.dataDir = dir;
        options.content = SharedContent();
        options.seed = seed;
        return options;
    }

    stompix::GameSession _session;

public:
    platform::Engine& engine;
    stompix::HeadlessBot* bot = nullptr;
};

} // namespace gametest
