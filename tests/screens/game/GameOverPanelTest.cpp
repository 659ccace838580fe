/*
 * Tests the panel shown at the end of a level, opened through the navigation with a result, a coin
 * amount and a completion callback. Most tests build the navigation, open the panel, step the
 * engine until claiming is allowed, tap the claim button and then watch the coins, the credit and
 * the callback on the engine's clock. Others close and reopen the same panel to check that its
 * state is refreshed. The player record must be set before opening where the test depends on the
 * starting amount.
 */
#include "screens/GameOverPanel.h"

#include "ScreenFixture.h"
#include "data/player/StatKeys.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "screens/elements/CurrencyElement.h"

namespace screentest {
namespace {

class GameOverTest : public ScreenTest {
protected:
    // The cast gives null if the registered view has another type; the helpers below use the
    // result unchecked.
    GameOverPanel* Panel() {
        return dynamic_cast<GameOverPanel*>(Nav::Panel()->GetPanelView(GameContentTypes::GameOverPanel));
    }
    template <class T>
    T* Find(const std::string& path) {
        Transform* t = Panel()->transform().Find(path);
        return t ? t->gameObject().GetComponent<T>() : nullptr;
    }
    void Open(bool success, int coins, std::function<void()> onCompleted = nullptr) {
        Nav::Panel()->ChangePanel(
            std::make_shared<GameOverPanelParams>(success, coins, std::move(onCompleted)));
        engine.Advance(0.05f);
    }
    /// Lets the drop, the table's climb and the grow-in finish.
    void WaitUntilClaimable() {
        // Stops after at most 600 steps of 1/60 s, which is 10 s of engine time, so a panel that
        // is never enabled fails the assertion instead of hanging. A failed ASSERT here leaves
        // only this helper, not the calling test.
        for (int i = 0; i < 600 && !Panel()->InteractionEnabled(); ++i) {
            engine.Step(1.0f / 60);
        }
        ASSERT_TRUE(Panel()->InteractionEnabled());
    }
};

TEST_F(GameOverTest, TwentyCoinsFlyThenTheRewardIsCreditedAndTheGameMovesOn) {
    BuildNavigation();
    player.SetCurrencyAmount(40);
    // A negative time means that the callback has not come yet; the last stepping loop relies on
    // it.
    double completedAt = -1;
    Open(true, 500, [&] { completedAt = Time::TimeD(); });
    WaitUntilClaimable();
    auto* claim = Find<Button>("plain/claim");
    ASSERT_NE(claim, nullptr);
    const MovingCoinAnimator* spray = Find<MovingCoinAnimator>("spray");
    ASSERT_EQ(spray->Coins().size(), 20u);

    double creditedAt = -1;
    // Subscribed after the 40 coins were set, so that change is not recorded. Only the first later
    // change is kept, as the handler ignores the rest once a time is stored.
    auto token = PlayerStats::Stats().At(StatKeys::CurrencyAmount).Changed.Subscribe([&] {
        if (creditedAt < 0) {
            creditedAt = Time::TimeD();
        }
    });
    Tap(*claim);
    const double claimedAt = Time::TimeD();
    EXPECT_FALSE(Panel()->InteractionEnabled());
    EXPECT_FALSE(claim->gameObject().ActiveSelf());

    auto moved = [&](size_t i) { return spray->Coins()[i]->transform().LocalPosition() != Vec3(0); };
    // A step is about 0.008 s, so each loop overshoots its limit by less than that. The check
    // after 0.04 s therefore still falls before the first coin's start at 0.05 s, and the one
    // after 0.98 s before the last coin's start at 1.0 s.
    const float dt = 1.0f / 120;
    while (Time::TimeD() - claimedAt < 0.04) {
        engine.Step(dt);
    }
    EXPECT_FALSE(moved(0));
    while (Time::TimeD() - claimedAt < 0.07) {
        engine.Step(dt);
    }
    EXPECT_TRUE(moved(0));
    while (Time::TimeD() - claimedAt < 0.98) {
        engine.Step(dt);
    }
    EXPECT_FALSE(moved(19));
    while (Time::TimeD() - claimedAt < 1.03) {
        engine.Step(dt);
    }
    EXPECT_TRUE(moved(19));
    while (completedAt < 0 && Time::TimeD() - claimedAt < 6) {
        engine.Step(dt);
    }
    PlayerStats::Stats().At(StatKeys::CurrencyAmount).Changed.Unsubscribe(token);
    // The 40 coins held before plus the reward of 500.
    EXPECT_EQ(player.CurrencyAmount(), 540);
    // The credit follows the first coin: it starts at 0.05 s and the credit comes 1.7 s later, at
    // 1.75 s. Completion is counted from the last coin's start at 1.0 s and comes at 3.7 s.
    EXPECT_NEAR(creditedAt - claimedAt, 0.05 + 0.5 + 0.2 + 1.0, 0.02);
    EXPECT_NEAR(completedAt - claimedAt, 1.0 + 0.5 + 0.2 + 1.0 + 1.0, 0.02);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_FALSE(spray->Coins()[i]->ActiveSelf()) << i;
    }
}

TEST_F(GameOverTest, ASecondOpeningRefreshesWithoutWiringTheClaimAgain) {
    BuildNavigation();
    Open(true, 300);
    auto* claim = Find<Button>("plain/claim");
    EXPECT_EQ(claim->OnClick.Count(), 1u);
    EXPECT_FALSE(Panel()->IsFirstOpen());
    Nav::Panel()->Close();
    engine.Advance(0.1f);
    // Closing puts the grow-in elements back at scale 0 and the top block at (0, 225).
    EXPECT_EQ(claim->transform().LocalScale(), Vec3(0));
    ExpectNear(Find<RectTransform>("top")->AnchoredPosition(), {0, 225});
    Open(true, 300);
    EXPECT_EQ(claim->OnClick.Count(), 1u);
    EXPECT_EQ(Find<Label>("plain/earned/amount")->Text(), "+300");
}

TEST_F(GameOverTest, DrawnRewardsAreWholeTensFromOneThousandTo1990) {
    BuildNavigation();
    for (int i = 0; i < 30; ++i) {
        // A coin amount of -1 makes the panel draw the reward itself; the drawn amount is then
        // read back from its parameters. Wins and losses alternate, so both are covered.
        Open(i % 2 == 0, -1);
        const int coins = Panel()->CurrentParams()->EarnedCoin;
        EXPECT_EQ(coins % 10, 0);
        EXPECT_GE(coins, 1000);
        EXPECT_LE(coins, 1990);
        Nav::Panel()->Close();
    }
}

TEST_F(GameOverTest, ALostLevelSaysTryAgainWithTheStillDefeatEmojiAndStillPays) {
    content->SetValue("gameOver.leaderboardActive", false);
    BuildNavigation();
    player.SetPlayerLevel(7);
    bool completed = false;
    Open(false, 120, [&] { completed = true; });
    EXPECT_EQ(Find<Label>("top/message")->Text(), "TRY\nAGAIN");
    EXPECT_EQ(Find<Image>("top/emoji/face")->SpriteName(), "emoji_defeat");
    EXPECT_FALSE(Find<Image>("top/emoji/rays")->gameObject().ActiveSelf());
    WaitUntilClaimable();
    Tap(*Find<Button>("plain/claim"));
    engine.Advance(4.0f);
    EXPECT_TRUE(completed);
    EXPECT_EQ(player.CurrencyAmount(), 120);

    // The same panel is reused, so a win has to undo what the loss changed: the message, the face
    // and the hidden rays.
    Nav::Panel()->Close();
    Open(true, 10);
    EXPECT_EQ(Find<Label>("top/message")->Text(), "LEVEL 7\nCOMPLETED!");
    EXPECT_EQ(Find<Image>("top/emoji/face")->SpriteName(), "emoji_victory");
    EXPECT_TRUE(Find<Image>("top/emoji/rays")->gameObject().ActiveSelf());
}

TEST_F(GameOverTest, OtherParametersLeaveThePanelClosed) {
    BuildNavigation();
    // Plain PanelParams name the right content type but carry no result or coins, so the panel
    // must refuse to open.
    Nav::Panel()->Open(std::make_shared<PanelParams>(GameContentTypes::GameOverPanel));
    EXPECT_FALSE(Panel()->gameObject().ActiveSelf());
    EXPECT_TRUE(
        logs.Contains("[GameOverPanel] : [DEBUG] Panel params required for opening the GameOverPanel.") ||
        logs.Contains("Panel params required for opening the GameOverPanel."));
}

TEST_F(GameOverTest, TheCounterCountsUpAndASecondCreditStartsFromTheShownAmount) {
    BuildNavigation();
    player.SetCurrencyAmount(1000);
    Open(true, 10);
    auto* counter = Find<CurrencyElement>("currency");
    ASSERT_NE(counter, nullptr);
    engine.Advance(0.1f);
    EXPECT_EQ(counter->CurrentCoin(), 1000);
    const Label* amount = Find<Label>("currency/bar/amount");
    EXPECT_EQ(amount->Text(), "1.000");

    // Starts the first count, which runs for one second from 1000 towards 3000. Half a second
    // later the label must be between the two.
    player.SetCurrencyAmount(3000);
    engine.Advance(0.5f);
    const std::string halfway = amount->Text();
    EXPECT_NE(halfway, "1.000");
    EXPECT_NE(halfway, "3.000");
    player.SetCurrencyAmount(5000); // within the first second: counts from 1000 again
    EXPECT_EQ(counter->CurrentCoin(), 1000);
    // Now 1.1 s after the first credit, so the first count has ended, but only 0.6 s after the
    // second, whose count is still running. The next 0.6 s brings that one to its end as well.
    engine.Advance(0.6f);
    EXPECT_EQ(counter->CurrentCoin(), 5000); // the first count's settle reads the amount then
    engine.Advance(0.6f);
    EXPECT_EQ(amount->Text(), "5.000");
    EXPECT_EQ(counter->CurrentCoin(), 5000);
}

} // namespace
} // namespace screentest
