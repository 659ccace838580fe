/*
 * Exercises the face-off screen: the order of its announcements, when upgrades are offered, what a
 * purchase changes and how the gear opens the settings. Tests drive it through the static
 * FaceOffPanel calls and taps on children found by path, then read the event log, label texts and
 * the player's stored values. Coins and levels may be set before or after Build, because showing
 * the panel with Toggle(true) weighs the upgrades against the player's current state.
 */
#include "ScreenFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "screens/FaceOffPanel.h"
#include "screens/GameContentTypes.h"
#include "screens/SettingsPopup.h"
#include "screens/UpgradeController.h"

namespace screentest {
namespace {

// Both static events feed one list, so a test can check their order relative to each other.
// Subscribing in the constructor lets the log catch what is announced while the screen is being
// built.
class FaceOffTest : public ScreenTest {
protected:
    FaceOffTest() {
        toggleToken = FaceOffPanel::OnFaceOffToggle.Subscribe(
            [this](bool shown) { events.push_back(shown ? "shown" : "hidden"); });
        challengeToken =
            FaceOffPanel::ChallengeButtonPressed.Subscribe([this] { events.push_back("challenge"); });
    }
    // The events are static and outlive the fixture, while the handlers capture this, so both must
    // be removed here or a later test would call into a destroyed object.
    ~FaceOffTest() override {
        FaceOffPanel::OnFaceOffToggle.Unsubscribe(toggleToken);
        FaceOffPanel::ChallengeButtonPressed.Unsubscribe(challengeToken);
    }
    // Must run before Find, Text or RowShown, which all start from root. The short advance lets
    // the new screen wake up before anything is looked up.
    GameObject* Build() {
        root = engine.GetTemplates().Instantiate(ScreenTemplates::FaceOff);
        engine.Advance(0.05f);
        return root;
    }
    template <class T>
    T* Find(const std::string& path) const {
        Transform* t = root->transform().Find(path);
        return t ? t->gameObject().GetComponent<T>() : nullptr;
    }
    std::string Text(const std::string& path) const { return Find<Label>(path)->Text(); }
    // The power button stands for the whole upgrade row.
    bool RowShown() const { return Find<UpgradeButton>("upgrades/power")->gameObject().ActiveSelf(); }

    GameObject* root = nullptr;
    std::vector<std::string> events;
    EventToken toggleToken;
    EventToken challengeToken;
};

TEST_F(FaceOffTest, AnOpenBeforeWakeUpShowsOnceTheScreenWakes) {
    // The case only means something if no panel is awake yet, so a leftover from another test
    // stops it here.
    ASSERT_FALSE(FaceOffPanel::IsInitialized());
    FaceOffPanel::Open({"YOU", 37.9f, 25}, {"BRUTE", 55, 12.2f});
    EXPECT_TRUE(events.empty());
    Build();
    // Waking first hides the screen and only then shows the request that was waiting, hence two
    // entries in this order.
    EXPECT_EQ(events, (std::vector<std::string>{"hidden", "shown"}));
    EXPECT_TRUE(Find<Transform>("content") == nullptr ||
                root->transform().Find("content")->gameObject().ActiveSelf());
    // Fractions are dropped, not rounded: 37.9 shows as 37, where rounding would give 38.
    EXPECT_EQ(Text("content/player/power"), "37");
    EXPECT_EQ(Text("content/player/speed"), "25");
    EXPECT_EQ(Text("content/enemy/name"), "BRUTE");
    EXPECT_EQ(Text("content/enemy/speed"), "12");
}

TEST_F(FaceOffTest, ChallengeIsAnnouncedBeforeTheScreenHides) {
    Build();
    FaceOffPanel::Open({"YOU", 10, 10}, {"FOE", 10, 10});
    // Removes the entries made by Build and Open, leaving just what the tap causes.
    events.clear();
    Tap(*Find<Button>("content/challenge"));
    EXPECT_EQ(events, (std::vector<std::string>{"challenge", "hidden"}));
    EXPECT_FALSE(root->transform().Find("content")->gameObject().ActiveSelf());
}

TEST_F(FaceOffTest, UpgradeRowIsOfferedFromTheFirstAffordableFaceOffOn) {
    Build();
    // One coin short of the 300 that the first upgrade costs, so the row stays hidden even once a
    // level is finished.
    player.SetCurrencyAmount(299);
    FaceOffPanel::Toggle(true);
    EXPECT_FALSE(RowShown()); // no level finished yet
    player.SetFirstLevelCompleted(true);
    FaceOffPanel::Toggle(true);
    EXPECT_FALSE(RowShown());
    EXPECT_FALSE(player.IsReachedSufficientCurrency());
    player.SetCurrencyAmount(300);
    FaceOffPanel::Toggle(true);
    // Both conditions now hold, a finished level and enough coins. From here the offer is
    // remembered, which the drop to zero coins below relies on.
    EXPECT_TRUE(RowShown());
    player.SetCurrencyAmount(0);
    FaceOffPanel::Toggle(false);
    EXPECT_FALSE(RowShown());
    FaceOffPanel::Toggle(true);
    EXPECT_TRUE(RowShown()); // stays offered, though nothing is affordable
    EXPECT_FALSE(Find<Button>("upgrades/power")->Interactable());
}

TEST_F(FaceOffTest, CoinsEarnedBetweenFaceOffsMakeTheUpgradesClickable) {
    player.SetFirstLevelCompleted(true);
    player.SetCurrencyAmount(300);
    Build();
    FaceOffPanel::Toggle(true);
    Tap(*Find<Button>("upgrades/power")); // spends everything: nothing is affordable now
    ASSERT_FALSE(Find<Button>("upgrades/speed")->Interactable());
    FaceOffPanel::Toggle(false);
    // Set while the panel is hidden, so the buttons can only pick it up on the next showing. 400
    // covers the 360 that power now costs.
    player.SetCurrencyAmount(400); // the next level's reward
    FaceOffPanel::Toggle(true);
    EXPECT_TRUE(Find<Button>("upgrades/speed")->Interactable());
    EXPECT_TRUE(Find<Button>("upgrades/power")->Interactable()) << "360 coins for power level 3";
}

TEST_F(FaceOffTest, BuyingPowerWithExactlyThreeHundredCoins) {
    player.SetFirstLevelCompleted(true);
    player.SetCurrencyAmount(300);
    Build();
    FaceOffPanel::Toggle(true);
    std::vector<int> upgraded;
    // The handler writes to a local vector through a static event, so it is unsubscribed right
    // after the tap.
    auto token = UpgradeController::PowerUpgraded.Subscribe([&](int level) { upgraded.push_back(level); });
    auto* power = Find<Button>("upgrades/power");
    // A price equal to the balance counts as affordable: 300 - 300 leaves 0, the level becomes 2
    // and the next price is 360.
    ASSERT_TRUE(power->Interactable());
    EXPECT_EQ(Text("upgrades/power/price"), "300");
    Tap(*power);
    UpgradeController::PowerUpgraded.Unsubscribe(token);
    EXPECT_EQ(player.CurrencyAmount(), 0);
    EXPECT_EQ(player.PowerUpgradeLevel(), 2);
    EXPECT_EQ(Text("upgrades/power/price"), "360");
    EXPECT_EQ(Text("upgrades/power/level"), "LEVEL 2");
    EXPECT_FALSE(power->Interactable());
    // Fired once, carrying the new level rather than the old one.
    EXPECT_EQ(upgraded, std::vector<int>{2});
    // The other two became unaffordable with the same purchase.
    EXPECT_FALSE(Find<Button>("upgrades/speed")->Interactable());
    EXPECT_FALSE(Find<Button>("upgrades/income")->Interactable());
}

TEST_F(FaceOffTest, TheLastLevelShowsMaxAndIsNeverForSaleAgain) {
    player.SetFirstLevelCompleted(true);
    player.SetIncomeUpgradeLevel(19);
    // Exactly the price of the step from 19 to 20, so the purchase leaves 0.
    player.SetCurrencyAmount(7987);
    Build();
    FaceOffPanel::Toggle(true);
    auto* income = Find<Button>("upgrades/income");
    // Read before the purchase, because reaching the maximum hides the coin and moves the label 20
    // to the left.
    const Vec2 priceAt = Find<RectTransform>("upgrades/income/price")->AnchoredPosition();
    ASSERT_TRUE(income->Interactable());
    Tap(*income);
    EXPECT_EQ(player.IncomeUpgradeLevel(), 20);
    EXPECT_EQ(player.CurrencyAmount(), 0);
    EXPECT_EQ(Text("upgrades/income/price"), "MAX");
    EXPECT_FALSE(root->transform().Find("upgrades/income/coin")->gameObject().ActiveSelf());
    ExpectNear(Find<RectTransform>("upgrades/income/price")->AnchoredPosition(), priceAt - Vec2(20, 0));
    // Plenty of coins, so a refusal below can only come from the level limit.
    player.SetCurrencyAmount(100000);
    // The row set up again (disabled and enabled) keeps the label in place and refuses the sale.
    Find<UpgradeController>("upgrades")->SetEnabled(false);
    Find<UpgradeController>("upgrades")->SetEnabled(true);
    EXPECT_FALSE(income->Interactable());
    // The shift must not add up: moving the label again from where it stands would put it 40 to
    // the left instead of 20.
    ExpectNear(Find<RectTransform>("upgrades/income/price")->AnchoredPosition(), priceAt - Vec2(20, 0));
    // Calls the handler directly, past the disabled button, to show that the handler itself
    // refuses at the last level.
    Find<UpgradeButton>("upgrades/income")->OnButtonClick();
    EXPECT_EQ(player.IncomeUpgradeLevel(), 20);
    EXPECT_EQ(player.CurrencyAmount(), 100000);
}

// The gear in the face-off's corner opens the settings, once however often it is tapped; the
// switches show the stored settings each time the dialog opens, and a flip is stored at once.
TEST_F(FaceOffTest, TheGearOpensTheSettingsWithTheStoredSwitches) {
    std::vector<float> volumes;
    ScreenBindings::SetMasterVolume = [&](float v) { volumes.push_back(v); };
    // Turns off sound alone, so the two switches must show different states and a mix-up between
    // them would be noticed.
    player.SetSoundEnabled(false);
    BuildNavigation();
    Build();
    FaceOffPanel::Toggle(true);
    auto* settings =
        dynamic_cast<SettingsPopup*>(Nav::Popup()->GetPopupView(GameContentTypes::SettingsPopup));
    ASSERT_NE(settings, nullptr);
    const auto knobOn = [](SliderButton* s) {
        return s->transform().Find("onKnob")->gameObject().ActiveSelf();
    };
    Tap(*Find<Button>("content/settings"));
    // The second tap comes before the dialog has had time to open; whether it left a duplicate
    // shows only after closing.
    Tap(*Find<Button>("content/settings"));
    engine.Advance(0.5f);
    ASSERT_TRUE(Nav::Popup()->CompareActiveContentType(GameContentTypes::SettingsPopup));
    EXPECT_FALSE(knobOn(settings->AudioButton()));
    EXPECT_TRUE(knobOn(settings->VibrationButton()));
    EXPECT_EQ(volumes.back(), 0); // the stored silence reaches the speakers

    Tap(*settings->AudioButton());
    Tap(*settings->VibrationButton());
    EXPECT_TRUE(player.SoundEnabled());
    EXPECT_FALSE(player.Vibration());
    EXPECT_EQ(volumes.back(), 1);
    Nav::HandleEscapeButton(); // back closes the dialog
    engine.Advance(0.5f);
    // A duplicate would either have become the active view by now or still be waiting, so both
    // places are checked.
    EXPECT_EQ(Nav::Popup()->ActiveView.Get(), nullptr);
    EXPECT_FALSE(Nav::Popup()->ExistsInQueue(GameContentTypes::SettingsPopup))
        << "the second tap queued another";

    player.SetVibration(true); // changed elsewhere meanwhile: the next opening shows it
    Tap(*Find<Button>("content/settings"));
    engine.Advance(0.5f);
    // Sound is still on from the earlier flip, while vibration was changed on the player and not
    // through its switch, so the dialog has to read the stored values again on opening.
    EXPECT_TRUE(knobOn(settings->AudioButton()));
    EXPECT_TRUE(knobOn(settings->VibrationButton()));
}

} // namespace
} // namespace screentest
