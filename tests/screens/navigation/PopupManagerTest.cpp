/*
 * Drives PopupManager through registering, waiting, opening, closing and restoring, together with
 * the backdrop and asynchronous popups. Each test adds its views, lets the managers start, opens a
 * panel, and then registers popups and advances the engine to see which one is active. The lengths
 * of those advances matter, because closing, the pause between popups and the opening animation
 * all take engine time. A shorter advance often checks a state in the middle of an animation on
 * purpose.
 */
#include "NavFixture.h"
#include "screens/navigation/AsyncPopupView.h"
#include "screens/navigation/IPanelAnimationsHandler.h"

#include <gtest/gtest.h>

namespace navtest {
namespace {

class PopupTest : public NavTest {
protected:
    /// Closes the active popup and lets the next one come up (close 0.2 s, one physics step,
    /// the dequeue frame, the opening 0.3 s).
    void CloseActiveAndWait() {
        popups->Close();
        // The animations take 0.2 + 0.3 = 0.5 s, so 0.8 s leaves room for the short waits between
        // them.
        engine.Advance(0.8f);
    }
};

TEST_F(PopupTest, StackEntriesComeBeforeQueuedOnes) {
    for (const char* type : {"X", "A", "B", "C"}) {
        AddPopup(type);
    }
    AddPanel("Game");
    Settle();
    panels->Open("Game");
    RecordPopupOpenings();
    popups->Register("X", NavigationType::Queue);
    engine.Advance(0.5f);
    ASSERT_EQ(ActivePopup(), "X");
    popups->Register("A", NavigationType::Queue);
    popups->Register("B", NavigationType::Queue);
    // C is registered last but goes to the front of the waiting list, which then reads C, A, B.
    // The closings below bring them up in that order.
    popups->Register("C", NavigationType::Stack);
    engine.Advance(0.5f);
    EXPECT_EQ(ActivePopup(), "X"); // nothing opens over an active popup
    CloseActiveAndWait();
    EXPECT_EQ(ActivePopup(), "C");
    CloseActiveAndWait();
    EXPECT_EQ(ActivePopup(), "A");
    CloseActiveAndWait();
    EXPECT_EQ(ActivePopup(), "B");
    bool allClosed = false;
    // Subscribed while B, the last popup, is still open; closing it leaves nothing active and
    // nothing waiting.
    popups->AllPopupsClosed.Subscribe([&] { allClosed = true; });
    CloseActiveAndWait();
    EXPECT_EQ(ActivePopup(), "");
    EXPECT_TRUE(allClosed);
    EXPECT_EQ(opened, (std::vector<std::string>{"X", "C", "A", "B"}));
}

TEST_F(PopupTest, BlacklistedPopupWaitsForTheNextPanel) {
    AddPopup("Offer");
    AddPanel("Fight");
    AddPanel("Home");
    Settle();
    // The key is a panel's content type and the list names the popups that may not open over that
    // panel.
    popups->PanelBlackListDictionary().Add("Fight", ListContainer({"Offer"}));
    panels->Open("Fight");
    popups->Register("Offer", NavigationType::Queue);
    // The request asked for Queue, yet the waiting entry reads Stack: registering a popup that the
    // active panel blacklists changes its navigation type.
    ASSERT_EQ(popups->WaitingList().PeekStack().Params->NavigationType, NavigationType::Stack);
    // Two seconds is far longer than an opening takes, so an empty result means the popup is held
    // back and not merely late.
    engine.Advance(2.0f);
    EXPECT_EQ(ActivePopup(), "");
    EXPECT_TRUE(popups->ExistsInQueue("Offer"));
    panels->ChangePanel("Home");
    // Covers the panel change's physics step and the start of the popup. The entry leaves the
    // waiting list once its popup opens.
    engine.Advance(0.6f);
    EXPECT_EQ(ActivePopup(), "Offer");
    EXPECT_FALSE(popups->ExistsInQueue("Offer"));
}

TEST_F(PopupTest, HeldPopupsResumeWhenTheHoldIsLifted) {
    AddPopup("Forced");
    AddPanel("Game");
    Settle();
    panels->Open("Game");
    // The hold is set before Register, so the popup has no chance to open first.
    popups->ShouldOpenPopup = false;
    popups->Register(std::make_shared<PopupParams>("Forced", NavigationType::Queue, true));
    engine.Advance(2.0f);
    EXPECT_EQ(ActivePopup(), ""); // even a forced popup waits
    // Lifting the hold is enough; the waiting popup opens without a second Register.
    popups->ShouldOpenPopup = true;
    engine.Advance(0.5f);
    EXPECT_EQ(ActivePopup(), "Forced");
}

TEST_F(PopupTest, ForcedPopupPassesTheBlacklistOnceTheActivePopupCloses) {
    AddPopup("First");
    AddPopup("Offer");
    AddPanel("Fight");
    Settle();
    popups->PanelBlackListDictionary().Add("Fight", ListContainer({"Offer"}));
    panels->Open("Fight");
    popups->Register("First", NavigationType::Queue);
    engine.Advance(0.5f);
    ASSERT_EQ(ActivePopup(), "First");
    // Forcing overrides the blacklist but not an open popup, so First stays active through the
    // next second. Offer opens after First closes, although Fight is still the active panel.
    popups->Register(std::make_shared<PopupParams>("Offer", NavigationType::Queue, true));
    engine.Advance(1.0f);
    EXPECT_EQ(ActivePopup(), "First");
    CloseActiveAndWait();
    EXPECT_EQ(ActivePopup(), "Offer");
}

TEST_F(PopupTest, NoDuplicateListDiscardsASecondRequest) {
    AddPopup("Rate");
    AddPanel("Game");
    Settle();
    panels->Open("Game");
    popups->NoDuplicateList().List.push_back("Rate");
    // The hold keeps the first request in the waiting list. Without it that request could open and
    // leave the list before the second one is compared with it.
    popups->ShouldOpenPopup = false;
    popups->Register("Rate", NavigationType::Queue);
    popups->Register("Rate", NavigationType::Queue);
    EXPECT_TRUE(logs.Contains("[PopupManager] : Same content with type Rate exists in queue. Discarding..."));
    EXPECT_EQ(popups->WaitingList().Count(), 1);
}

TEST_F(PopupTest, RestoreReopensWithTheEarlierParametersOrRefuses) {
    TestPopup* shop = AddPopup("Shop");
    AddPopup("Never");
    AddPanel("Game");
    Settle();
    panels->Open("Game");
    // Never has a definition but was never opened, so there are no earlier parameters to reopen it
    // with.
    EXPECT_FALSE(popups->Restore("Never"));
    EXPECT_TRUE(logs.Contains("ATTEMPTED TO RESTORE A POPUP NEVER OPENED BEFORE! THIS IS NOT ALLOWED!"));

    auto params = std::make_shared<PopupParams>("Shop", NavigationType::Queue);
    popups->Register(params);
    engine.Advance(0.5f);
    CloseActiveAndWait();
    ASSERT_EQ(ActivePopup(), "");
    // The argument is wrapped in std::string because any_cast needs the exact stored type; a bare
    // literal would be stored as const char* and the cast below would throw.
    EXPECT_TRUE(popups->Restore("Shop", std::string("page 2")));
    engine.Advance(0.5f);
    EXPECT_EQ(ActivePopup(), "Shop");
    EXPECT_EQ(shop->restores, 1);
    EXPECT_EQ(std::any_cast<std::string>(shop->lastRestoreArgs), "page 2");
    // Comparing shared pointers compares addresses, so this shows that the restored popup holds
    // the original parameter object and not a copy.
    EXPECT_EQ(shop->Params, params);
    EXPECT_EQ(params->SortingOrder, 15); // the navigation canvas's order + 5
}

TEST_F(PopupTest, CloseButtonWorksOnlyWhileFullyOpen) {
    TestPopup* settings = AddPopup("Settings");
    AddPanel("Game");
    Settle();
    panels->Open("Game");
    popups->Register("Settings", NavigationType::Queue);
    // Three frames at 60 per second are 0.05 s: enough for the popup to become active, too short
    // for the 0.3 s opening to end.
    engine.Advance(1.0f / 60 * 3);
    ASSERT_EQ(ActivePopup(), "Settings");
    EXPECT_FALSE(settings->CloseButton->gameObject().ActiveSelf()); // hidden while scaling in
    engine.Advance(0.4f);
    ASSERT_TRUE(settings->CloseButton->gameObject().ActiveSelf());
    // Read while the button is visible and used again for the tap on the second opening.
    const Vec2 at(settings->CloseButton->GetComponent<RectTransform>()->Position());
    EventSystem::Current().Tap(at);
    // The button is hidden on the tap itself, before the closing animation runs, so a quick second
    // tap finds no button to press.
    EXPECT_FALSE(settings->CloseButton->gameObject().ActiveSelf());
    engine.Advance(0.3f);
    EXPECT_FALSE(settings->gameObject().ActiveSelf());
    EXPECT_EQ(ActivePopup(), "");

    // A second opening answers one click with one close.
    popups->Register("Settings", NavigationType::Queue);
    engine.Advance(0.6f);
    int closings = 0;
    // If the click handler of the first opening stayed attached, one tap would start the close
    // twice and the count would be 2.
    popups->Closing.Subscribe([&](const std::string&) { ++closings; });
    EventSystem::Current().Tap(at);
    EXPECT_EQ(closings, 1);
}

TEST_F(PopupTest, ClosingDuringTheOpeningNeverReportsOpened) {
    AddPopup("Quick");
    AddPanel("Game");
    Settle();
    panels->Open("Game");
    RecordPopupOpenings();
    popups->Register("Quick", NavigationType::Queue);
    // At 0.1 s the popup is active but its 0.3 s opening is unfinished, so the close interrupts
    // it.
    engine.Advance(0.1f);
    ASSERT_EQ(ActivePopup(), "Quick");
    popups->CloseNow();
    engine.Advance(1.0f);
    EXPECT_TRUE(opened.empty());
    // An opening step that went on after the close would find no active view, so the log is
    // checked along with the missing Opened event.
    EXPECT_FALSE(logs.Contains("ActiveView is NULL!"));
}

// A panel that plays an intro of its own before popups may show.
class AnimatedPanel : public PanelView, public IPanelAnimationsHandler {
public:
    Event<bool>& AllAnimationsFinished() override { return _finished; }
    bool IsAnimationsFinished() const override { return done; }
    void Finish() {
        // Set before the event is raised, so a listener that asks IsAnimationsFinished already
        // gets true.
        done = true;
        _finished.Invoke(false);
    }
    bool done = false;

private:
    Event<bool> _finished;
};

TEST_F(PopupTest, PopupsWaitForThePanelsOwnAnimations) {
    AddPopup("Reward");
    AnimatedPanel* panel = AddPanel<AnimatedPanel>("Results");
    Settle();
    panels->Open("Results");
    popups->Register("Reward", NavigationType::Queue);
    // No blacklist or hold applies here; the panel's unfinished animations alone keep the popup
    // waiting.
    engine.Advance(1.0f);
    EXPECT_EQ(ActivePopup(), "");
    panel->Finish();
    engine.Advance(0.5f);
    EXPECT_EQ(ActivePopup(), "Reward");
}

TEST_F(PopupTest, BackdropFollowsPopupsAndTransparentOnes) {
    AddPopup("Dim");
    AddPopup("Clear");
    AddPanel("Game");
    BlackenManager* blacken = AddBackdrop();
    Settle();
    EXPECT_FLOAT_EQ(blacken->InitialAlphaValue(), 0.6f);
    popups->PopupsWithTransparentBackground().push_back("Clear");
    panels->Open("Game");
    popups->Register("Clear", NavigationType::Queue);
    popups->Register("Dim", NavigationType::Queue);
    engine.Advance(0.5f);
    ASSERT_EQ(ActivePopup(), "Clear");
    EXPECT_TRUE(backdropImage->gameObject().ActiveSelf());
    // For a popup listed as transparent the backdrop object stays active and only its alpha drops
    // to 0.
    EXPECT_FLOAT_EQ(backdropImage->Alpha(), 0);
    EXPECT_EQ(backdropImage->transform().Parent(), &popups->transform());
    // The backdrop becomes the first child of the popup manager, ahead of the popup views.
    EXPECT_EQ(backdropImage->transform().GetSiblingIndex(), 0);
    popups->Close();
    // Long enough for the 0.2 s close, which brings the alpha back, but too short for Dim to
    // finish opening.
    engine.Advance(0.25f);
    EXPECT_FLOAT_EQ(backdropImage->Alpha(), 0.6f); // restored on close
    engine.Advance(0.6f);
    ASSERT_EQ(ActivePopup(), "Dim");
    EXPECT_TRUE(backdropImage->gameObject().ActiveSelf());
    CloseActiveAndWait();
    EXPECT_FALSE(backdropImage->gameObject().ActiveSelf());
}

TEST_F(PopupTest, LiftedElementStaysAboveTheBackdropForItsPopup) {
    AddPopup("Shop");
    AddPanel("Game");
    RectTransform* coins = UiFactory::CreateRect("Coins", *root);
    BlackenManager* blacken = AddBackdrop({NonBlockedObjectInfo{&coins->gameObject(), nullptr, {"Shop"}}});
    Settle();
    // The test passes no parent, so the manager has looked it up itself. It needs this value to
    // put the coins back when the popup closes.
    EXPECT_EQ(blacken->NonBlockedObjects()[0].OriginalParent.Get(), &root->gameObject());
    panels->Open("Game");
    popups->Register("Shop", NavigationType::Queue);
    engine.Advance(0.5f);
    EXPECT_EQ(coins->transform().Parent(), &backdropImage->transform());
    CloseActiveAndWait();
    EXPECT_EQ(coins->transform().Parent(), &root->transform());
}

// An asynchronous popup whose content takes a given number of real seconds.
class SlowPopup : public AsyncPopupView {
public:
    // The counter rises only after the wait, so a load that is given up before it ends leaves
    // loads at 0.
    Routine InitializeContent() override {
        co_await WaitForSecondsRealtime{loadSeconds};
        ++loads;
    }
    float loadSeconds = 1;
    int loads = 0;
};

TEST_F(PopupTest, AsyncPopupShowsAfterTheLoadingOverlayCloses) {
    auto* store = AddPopup<SlowPopup>("Store");
    TestOverlay* loading = AddOverlay("LoadingOverlay");
    AddPanel("Game");
    Settle();
    panels->Open("Game");
    // The limit of 5 s is well above the 1 s load, so the popup is shown. At 0.2 s only the
    // overlay is visible; at 1.2 s the load is done and the overlay has given way to the popup.
    popups->Register(std::make_shared<AsyncPopupParams>("Store", 5));
    engine.Advance(0.2f);
    EXPECT_TRUE(loading->gameObject().ActiveSelf());
    EXPECT_FALSE(store->gameObject().ActiveSelf()); // inactive until the content is ready
    engine.Advance(1.0f);
    EXPECT_EQ(store->loads, 1);
    EXPECT_FALSE(loading->gameObject().ActiveSelf());
    EXPECT_TRUE(store->gameObject().ActiveSelf());
    engine.Advance(0.4f);
    EXPECT_TRUE(store->PopupOpened());
}

TEST_F(PopupTest, AsyncPopupPastItsTimeLimitClosesWithoutShowing) {
    auto* store = AddPopup<SlowPopup>("Store");
    // The load takes 30 s against a limit of 2 s, so it cannot finish within the 4 s that the loop
    // runs.
    store->loadSeconds = 30;
    TestOverlay* loading = AddOverlay("LoadingOverlay");
    AddPanel("Game");
    Settle();
    panels->Open("Game");
    popups->Register(std::make_shared<AsyncPopupParams>("Store", 2));
    // Sampled when Opening is raised and after each step, because a check at the end alone would
    // miss a popup that showed briefly.
    bool everShown = false;
    store->Opening.Subscribe([&] { everShown = store->gameObject().ActiveSelf(); });
    for (int i = 0; i < 40; ++i) {
        // The engine does not move utc, so both are stepped by 0.1 s to keep the two clocks
        // together.
        utc += std::chrono::milliseconds(100);
        engine.Advance(0.1f);
        everShown = everShown || store->gameObject().ActiveSelf();
    }
    EXPECT_TRUE(logs.Contains("[AsyncPopupView] : Waiting timer has finished. Closing popup!"));
    EXPECT_FALSE(everShown);
    EXPECT_FALSE(loading->gameObject().ActiveSelf());
    EXPECT_EQ(ActivePopup(), "");
    EXPECT_EQ(store->loads, 0);
}

} // namespace
} // namespace navtest
