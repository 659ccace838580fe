// The back button (Escape) in the real game: on every screen it either closes what can be closed
// or leaves the screen as it is, so the game always goes on; on the face-off, the game's first
// screen, pressing it twice within a second quits.
#include "GameFixture.h"
#include "fighters/PlayerController.h"
#include "flow/CrossfadeBehaviour.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "screens/GameContentTypes.h"
#include "screens/InGamePanel.h"
#include "screens/navigation/Nav.h"
#include "screens/navigation/NavigationClock.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using namespace platform;
using namespace stompix;
using gametest::Game;
using vantor::Nav;
using vantor::NavigationClock;

// What the player is looking at.
std::string ScreenShown() {
    if (const vantor::ContentBase* popup = Nav::Popup()->ActiveView.Get()) {
        return "popup " + popup->ContentType;
    }
    if (FaceOffPanel::IsShown()) {
        return "face-off";
    }
    const vantor::ContentBase* panel = Nav::Panel()->ActiveView.Get();
    return panel ? panel->ContentType : "nothing";
}

class BackButtonTest : public ::testing::Test {
protected:
    BackButtonTest() {
        NavigationClock::SetSource([this] { return utc; });
    }
    ~BackButtonTest() override { NavigationClock::SetSource({}); }

    // Escape, as the window passes it on; presses are two seconds apart unless said otherwise.
    void PressBack(std::chrono::milliseconds after = std::chrono::seconds(2)) {
        utc += after;
        Nav::HandleEscapeButton();
    }

    testsupport::TempDir dir;
    NavigationClock::TimePoint utc = NavigationClock::TimePoint(std::chrono::hours(24 * 365 * 50));
};

// Three levels played by the bot with Escape pressed once on every screen it shows (loading,
// face-off, the settings opened from the face-off's gear, fight, game-over): each press keeps a
// screen up, the fight's level label and hit flash stay, every reward is paid and the game never
// quits.
TEST_F(BackButtonTest, BackOnEveryScreenNeverStopsTheGame) {
    Game game(dir.Path(), 5);
    game.Start();
    std::set<std::string> pressedOn;
    std::string last;
    int framesOn = 0;
    bool settingsTried = false;
    const auto step = [&] {
        const std::string screen = ScreenShown();
        const bool covered = CrossfadeBehaviour::Instance()->gameObject().ActiveInHierarchy();
        if (screen == "face-off" && !settingsTried && !covered) {
            // The first uncovered face-off: the gear opens the settings (the bot waits meanwhile).
            settingsTried = true;
            game.bot->SetEnabled(false);
            Engine::Current()->Scenes().FindObjectOfType<FaceOffPanel>()->OnSettingsButtonPressed();
            return;
        }
        framesOn = screen == last ? framesOn + 1 : 0;
        last = screen;
        if (framesOn != 5) {
            return;
        }
        pressedOn.insert(screen);
        PressBack();
        ASSERT_FALSE(game.engine.QuitRequested()) << "one press on " << screen << " quit the game";
        ASSERT_NE(Nav::Panel()->ActiveView.Get(), nullptr) << "no panel after back on " << screen;
        if (screen == "popup SettingsPopup") {
            game.engine.Advance(0.5f);
            EXPECT_EQ(Nav::Popup()->ActiveView.Get(), nullptr) << "back closes the settings";
            game.bot->SetEnabled(true);
        }
        if (screen == GameContentTypes::InGamePanel) {
            // The fight's panel stays with its level label, and a hit still flashes.
            game.engine.Advance(0.1f);
            auto* hud = dynamic_cast<InGamePanel*>(Nav::Panel()->ActivePanelView());
            ASSERT_NE(hud, nullptr);
            auto* label = hud->transform().Find("level")->gameObject().GetComponent<Label>();
            EXPECT_TRUE(label->gameObject().ActiveInHierarchy());
            EXPECT_EQ(label->Text(), "LEVEL " + std::to_string(PlayerData::Instance().PlayerLevel()));
            PlayerController::OnTakeDamage.Invoke();
            game.engine.Advance(0.3f);
            EXPECT_GT(hud->transform().Find("damage")->gameObject().GetComponent<Image>()->Alpha(), 0.5f);
        }
        if (screen == GameContentTypes::GameOverPanel) {
            EXPECT_TRUE(Nav::Panel()->CompareActiveContentType(GameContentTypes::GameOverPanel));
        }
    };
    ASSERT_TRUE(game.RunUntil(
        [&] {
            step();
            return game.bot->Reports().size() >= 3 || game.engine.QuitRequested() || HasFatalFailure();
        },
        60 * 400 * 3));
    EXPECT_FALSE(game.engine.QuitRequested());
    ASSERT_EQ(game.bot->Reports().size(), 3u);
    for (const LevelReport& report : game.bot->Reports()) {
        EXPECT_GT(report.coinsEarned, 0) << "level " << report.level << ": its reward was lost";
    }
    const std::set<std::string> expected = {GameContentTypes::LoadingPanel, "face-off", "popup SettingsPopup",
                                            GameContentTypes::InGamePanel, GameContentTypes::GameOverPanel};
    EXPECT_EQ(pressedOn, expected);
}

// On the face-off a second press within a second quits; a second press later starts again.
TEST_F(BackButtonTest, TwoPressesWithinASecondOnTheFaceOffQuit) {
    Game game(dir.Path(), 1);
    game.Start(false);
    ASSERT_TRUE(game.WaitForFaceOff());
    game.engine.Advance(0.5f); // the level's panel opens under the cover
    ASSERT_TRUE(FaceOffPanel::IsShown());
    PressBack();
    PressBack(std::chrono::milliseconds(1200));
    EXPECT_FALSE(game.engine.QuitRequested());
    PressBack(std::chrono::milliseconds(700));
    EXPECT_TRUE(game.engine.QuitRequested());
}

} // namespace
