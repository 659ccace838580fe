// The hints the game scene offers: built from the content, each shown by the tutorial controller
// and finished by the player's gesture on the screen.
#include "GameFixture.h"
#include "flow/HoldTutorial.h"
#include "flow/TutorialController.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using namespace stompix;
using gametest::Game;

TEST(SceneHints, TapAndHoldHintsShowTheirCaptionsAndCloseOnAPress) {
    testsupport::TempDir dir;
    Game game(dir.Path(), 3);
    game.Start(false);
    ASSERT_TRUE(game.WaitForFaceOff());
    game.AcceptChallenge();
    TutorialController* controller = TutorialController::Instance();
    ASSERT_NE(controller, nullptr);
    // The fight opens with the drag hint; stopped, it closes on a later frame.
    ASSERT_TRUE(game.RunUntil([&] { return controller->ActiveTutorial() != nullptr; }, 60 * 5));
    controller->StopActiveTutorial();
    ASSERT_TRUE(game.RunUntil([&] { return controller->ActiveTutorial() == nullptr; }, 5));
    // Where the player's thumb rests in a fight: on the touch surface of the input hub.
    const Vec2 thumb = HeadlessBot().StickPoint * Vec2(static_cast<float>(Screen::Width()),
                                                       static_cast<float>(Screen::Height()));

    const std::pair<TutorialType, const char*> cases[] = {{TutorialType::Tap, "Tap to continue"},
                                                          {TutorialType::Hold, "Tap and hold"}};
    for (const auto& [type, caption] : cases) {
        testsupport::LogCapture log;
        bool completed = false;
        controller->Play(type, [&] { completed = true; });
        TutorialBase* hint = controller->ActiveTutorial();
        ASSERT_NE(hint, nullptr) << caption;
        EXPECT_FALSE(log.Contains("tutorial")) << caption;
        EXPECT_TRUE(hint->gameObject().ActiveInHierarchy());
        EXPECT_EQ(hint->Text()->Text(), caption);
        if (type == TutorialType::Hold) {
            ASSERT_NE(static_cast<HoldTutorial*>(hint)->HoldPoint(), nullptr);
        }
        game.RunUntil([] { return false; }, 30); // half a second of the animation
        EventSystem::Current().Tap(thumb);
        game.RunUntil([&] { return completed; }, 5);
        EXPECT_TRUE(completed) << caption;
        EXPECT_FALSE(hint->gameObject().ActiveSelf()) << caption;
        EXPECT_EQ(controller->ActiveTutorial(), nullptr);
    }
}

} // namespace
