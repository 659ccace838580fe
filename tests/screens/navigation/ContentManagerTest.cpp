/*
 * Drives the panel, popup and overlay managers and the back button, then checks the returned view,
 * the active view, the events raised and the captured log lines. A test adds its views first,
 * calls Settle so that the managers start and map them, and then opens them. Two clocks are in
 * play: `engine.Advance` runs waits and animations, while the quit window is measured on `utc`,
 * which a test moves by hand. The last three tests cover plain parameter and list types and need
 * no scene.
 */
#include "NavFixture.h"
#include "screens/navigation/AsyncPopupParams.h"
#include "screens/navigation/LoadingOverlayParams.h"
#include "screens/navigation/StackQueue.h"

#include <gtest/gtest.h>

namespace navtest {
namespace {

// A refused open must leave no trace beyond its log line, so one counter listens to both events
// and has to stay at 0.
TEST_F(NavTest, OpeningAnUnknownContentTypeLogsAndRaisesNothing) {
    AddPanel("Game");
    Settle();
    int events = 0;
    panels->Opening.Subscribe([&](const std::string&) { ++events; });
    panels->ActiveViewChanged.Subscribe([&](const std::string&) { ++events; });
    EXPECT_EQ(panels->Open("Nowhere"), nullptr);
    EXPECT_TRUE(logs.Contains("[ContentManagerBase] : Content Definition could NOT be found!"));
    // The typed empty pointer selects the overload that takes parameters, which has its own error
    // message.
    EXPECT_EQ(panels->Open(PanelParamsPtr()), nullptr);
    EXPECT_TRUE(logs.Contains("[ContentManagerBase] : Content Params could NOT be found!"));
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(panels->ActiveView);
}

// Open refuses while a panel is shown, whereas ChangePanel closes the current one and opens the
// next after a wait.
TEST_F(NavTest, PanelOpensOnceAndChangePanelSwitchesOneStepAfterClosing) {
    TestPanel* game = AddPanel("Game");
    TestPanel* menu = AddPanel("MainMenuPanel");
    Settle();
    std::vector<std::string> events;
    panels->Opening.Subscribe([&](const std::string& t) { events.push_back("opening " + t); });
    panels->Closed.Subscribe([&](const std::string& t) { events.push_back("closed " + t); });

    ASSERT_EQ(panels->Open("Game"), game);
    EXPECT_TRUE(game->gameObject().ActiveSelf());
    EXPECT_EQ(panels->Open("MainMenuPanel"), nullptr);
    EXPECT_TRUE(logs.Contains("[PanelManager] : Game is ALREADY opened. Close it or use ChangePanel"));

    panels->ChangePanel("Game"); // already shown: nothing
    EXPECT_EQ(events.size(), 1u);

    panels->ChangePanel("MainMenuPanel");
    EXPECT_FALSE(game->gameObject().ActiveSelf());
    // The closed panel stays reachable as the previous one, although the next has not opened yet.
    EXPECT_EQ(panels->PreviousPanelView.Get(), game);
    EXPECT_FALSE(menu->gameObject().ActiveSelf()); // waits one physics step of real time
    engine.Advance(0.05f);
    EXPECT_TRUE(menu->gameObject().ActiveSelf());
    EXPECT_TRUE(panels->CompareActiveContentType("MainMenuPanel"));
    // The refused Open and the ChangePanel to the shown panel add no entries, so three events
    // remain. The old panel's close comes before the new one's opening.
    const std::vector<std::string> expected = {"opening Game", "closed Game", "opening MainMenuPanel"};
    EXPECT_EQ(events, expected);
}

TEST_F(NavTest, CloseAndDoRunsAtOnceWithoutAnActiveView) {
    AddPanel("Game");
    Settle();
    bool ran = false;
    // There is no Advance before the check, so the action has to run inside the call itself.
    panels->CloseAndDo([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(NavTest, AClosedViewReportsOneCloseToItsCallback) {
    // A screen whose own Close also reports the close, as the game's panels do.
    struct SelfReportingPanel : PanelView {
        void Close() override {
            PanelView::Close();
            // This is an extra report for the same close. The callback count below must still be
            // 1.
            OnClosed();
        }
    };
    AddPanel<SelfReportingPanel>("Game");
    Settle();
    int callbacks = 0;
    auto params = std::make_shared<PanelParams>("Game");
    params->CloseCallback = [&](bool) { ++callbacks; };
    panels->Open(params);
    panels->Close();
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(panels->ActiveView);
}

// Each manager knows only its own definitions: "Shop" is a popup, so the panel manager rejects it.
// This lookup throws, unlike Open, which logs and returns null.
TEST_F(NavTest, GetPanelViewRejectsUnknownTypes) {
    TestPanel* game = AddPanel("Game");
    AddPopup("Shop");
    Settle();
    EXPECT_EQ(panels->GetPanelView("Game"), game);
    EXPECT_THROW(panels->GetPanelView("Shop"), std::invalid_argument);
    EXPECT_EQ(panels->GetDefinition<TestPanel>(), game);
    EXPECT_EQ(popups->GetDefinition<TestPanel>(), nullptr);
}

TEST_F(NavTest, DuplicateDefinitionsKeepTheFirstView) {
    TestPanel* first = AddPanel("Game");
    auto* second = GameObject::Create("Other", &root->transform())->AddComponent<TestPanel>();
    panels->AddDefinition("Game", second);
    EXPECT_TRUE(logs.Contains("Game alreadys EXISTS in definitions!"));
    // "Shop" has no definition so far, so the variation is logged as new and added. The same view
    // may be offered again because its "Game" entry was refused.
    panels->AddDefinition("Shop", second, "Summer");
    EXPECT_TRUE(logs.Contains("Variation Summer does not exist. Adding new."));
    Settle();
    EXPECT_EQ(panels->Open("Game"), first);
}

TEST_F(NavTest, OverlayIsRefusedWhileAnotherIsActive) {
    TestOverlay* loading = AddOverlay("LoadingOverlay");
    AddOverlay("NoInternetOverlay");
    Settle();
    // Open returns the view at once, but Opened follows later: not yet after 0.2 s, and raised by
    // 0.4 s.
    ASSERT_EQ(overlays->Open("LoadingOverlay"), loading);
    EXPECT_EQ(overlays->Open("NoInternetOverlay"), nullptr);
    EXPECT_TRUE(
        logs.Contains("Can NOT open NoInternetOverlay overlay because LoadingOverlay is ALREADY active!"));
    // Animated: opened once the scale-in has ended.
    bool openedLoading = false;
    overlays->Opened.Subscribe([&](const std::string&) { openedLoading = true; });
    engine.Advance(0.2f);
    EXPECT_FALSE(openedLoading);
    engine.Advance(0.2f);
    EXPECT_TRUE(openedLoading);
    EXPECT_FLOAT_EQ(loading->transform().LocalScale().x, 1);
    overlays->Close();
    // Closing is animated as well, so the object is checked only after 0.3 s.
    engine.Advance(0.3f);
    EXPECT_FALSE(loading->gameObject().ActiveSelf());
    EXPECT_EQ(overlays->PreviousOverlayView.Get(), loading);
    // Without animation it opens and closes at once.
    overlays->Open(std::make_shared<LoadingOverlayParams>(false));
    EXPECT_TRUE(openedLoading);
    // No time has passed since this opening, so full scale cannot depend on a running tween.
    EXPECT_FLOAT_EQ(loading->transform().LocalScale().x, 1);
    overlays->Close();
    EXPECT_FALSE(loading->gameObject().ActiveSelf());
}

TEST_F(NavTest, BackButtonClosesThePopupAndQuitsOnASecondPressWithinASecond) {
    AddPanel("MainMenuPanel");
    AddPanel("Game");
    AddPopup("Settings");
    Settle();
    panels->Open("MainMenuPanel");
    popups->Register("Settings", NavigationType::Queue);
    // Registering a popup does not promise that it is shown at once; the half second lets the
    // queue open it.
    engine.Advance(0.5f);
    ASSERT_EQ(ActivePopup(), "Settings");

    // With the main menu behind the popup, one press does two things: it closes the popup and
    // records the time of a first quit press.
    Nav::HandleEscapeButton();
    engine.Advance(0.3f);
    EXPECT_EQ(ActivePopup(), "");
    EXPECT_EQ(Nav::LastQuitRequested(), utc); // the quit window started too
    EXPECT_FALSE(engine.QuitRequested());
    // `utc` stands still during Advance, so the second press comes exactly 1500 ms after the first
    // and misses the one-second window. It starts a new window, and the third press, 900 ms later,
    // falls inside it and quits.
    utc += std::chrono::milliseconds(1500);
    Nav::HandleEscapeButton(); // too late: a new window
    EXPECT_FALSE(engine.QuitRequested());
    utc += std::chrono::milliseconds(900);
    Nav::HandleEscapeButton();
    EXPECT_TRUE(engine.QuitRequested());

    // Elsewhere the back button returns to the main menu.
    panels->ChangePanel("Game");
    // ChangePanel opens its target after a short wait, so "Game" has to be up before the next
    // press. The Advance after the press does the same for the main menu.
    engine.Advance(0.1f);
    Nav::HandleEscapeButton();
    engine.Advance(0.1f);
    EXPECT_TRUE(panels->CompareActiveContentType("MainMenuPanel"));
}

// A game without a "MainMenuPanel": back keeps the panel on screen (a change to an unknown
// panel is refused before anything closes), and the game's own first screen takes the quit rule.
TEST_F(NavTest, BackButtonWithoutAMainMenuKeepsThePanelAndQuitsFromTheGamesFirstScreen) {
    TestPanel* game = AddPanel("Game");
    Settle();
    bool firstScreen = false;
    auto* nav = root->gameObject().AddComponent<Nav>();
    // The hook captures the flag by reference, so the test can later turn the same panel into the
    // first screen.
    nav->IsOnMainMenu = [&] { return firstScreen; };
    panels->Open("Game");
    int closings = 0;
    panels->Closing.Subscribe([&](const std::string&) { ++closings; });

    Nav::HandleEscapeButton();
    engine.Advance(0.1f);
    EXPECT_TRUE(logs.Contains("[ContentManagerBase] : Content Definition could NOT be found!"));
    EXPECT_EQ(closings, 0);
    EXPECT_EQ(panels->ActiveView.Get(), game);
    EXPECT_TRUE(game->gameObject().ActiveSelf());
    // No quit window may have started: the time is still the one that Nav::Reset left.
    EXPECT_EQ(Nav::LastQuitRequested(), NavigationClock::MinValue());

    firstScreen = true;
    Nav::HandleEscapeButton();
    EXPECT_FALSE(engine.QuitRequested());
    // 600 ms is inside the one-second window, so the second press quits and the panel stays
    // active.
    utc += std::chrono::milliseconds(600);
    Nav::HandleEscapeButton();
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_EQ(panels->ActiveView.Get(), game);
}

// `a` and `b` differ in navigation type and in the force flag, yet they are equal and must share a
// hash, or hashed lookups would miss equal popups.
TEST(PopupParams, EqualByContentTypeOnly) {
    PopupParams a("Shop", NavigationType::Queue, false);
    PopupParams b("Shop", NavigationType::Stack, true);
    PopupParams c("Settings");
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.Hash(), b.Hash());
    EXPECT_FALSE(a == c);
    AsyncPopupParams async("Shop");
    EXPECT_TRUE(a == async);       // compared as popup parameters
    EXPECT_FALSE(a.Equals(async)); // the general equality needs the same class
    EXPECT_TRUE(a.Equals(b));
}

TEST(AsyncPopupParams, DefaultsAndCopies) {
    // An empty overlay name falls back to the default "LoadingOverlay".
    AsyncPopupParams empty("Shop", 5, true, std::string());
    EXPECT_EQ(empty.LoadingOverlayContentType, "LoadingOverlay");
    PopupParams source("Shop", NavigationType::Stack, true);
    // The callback is set on the source so that the last check can show it is not carried over,
    // while the content type, navigation type and force flag are.
    source.CloseCallback = [](bool) {};
    AsyncPopupParams copy(source);
    EXPECT_EQ(copy.ContentType, "Shop");
    EXPECT_EQ(copy.NavigationType, NavigationType::Stack);
    EXPECT_TRUE(copy.ForceShow);
    EXPECT_TRUE(copy.ShowLoadingOverlay);
    // The source gives no wait time, so the copy holds the default of -1.
    EXPECT_EQ(copy.WaitTimeInSeconds, -1);
    EXPECT_FALSE(copy.CloseCallback);
}

// Pop and PeekStack work at the front. Dequeue and PeekQueue work at the back, the end where
// Enqueue adds, so Dequeue returns the 4 that was just enqueued.
TEST(StackQueue, PushesToTheFrontAndEnqueuesAtTheBack) {
    StackQueue<int> list(std::vector<int>{2, 3});
    list.Push(1);
    list.Enqueue(4);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(list.PeekStack(), 1);
    EXPECT_EQ(list.PeekQueue(), 4);
    EXPECT_EQ(list.Dequeue(), 4);
    EXPECT_EQ(list.Pop(), 1);
    EXPECT_TRUE(list.CheckIfExists(3));
    // Taking 4 and 1 leaves 2 and 3.
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
    // For int the empty result is 0, which looks the same as a stored 0; only Count tells them
    // apart.
    EXPECT_EQ(list.Pop(), 0); // none
    EXPECT_EQ(list.PeekQueue(), 0);
}

} // namespace
} // namespace navtest
