#pragma once
// The game-over panel: the result message, an emoji or the league table, the coins earned and
// a claim button. Claiming sprays coins into the coin counter, credits them when the first coin
// lands and, a second after the last one lands, tells the game to move on.
//
// Two layouts: without ads (what the game uses) and with a rewarded-video offer and a sliding
// multiplier gauge (its video request does nothing, so there only the reject button pays).
// The layout is built on the first opening; each later opening only refreshes it. Interaction
// is off from the refresh until the first grow-in completes, and again from the claim on.
#include "foundation/VanLog.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "screens/GameOverPanelParams.h"
#include "screens/elements/LeaderboardTableElement.h"
#include "screens/elements/MovingCoinAnimator.h"
#include "screens/navigation/PanelView.h"

#include <functional>
#include <vector>

namespace stompix {

class GameOverPanel : public vantor::PanelView {
public:
    static constexpr float TopPanelDropTime = 0.35f;
    static constexpr float ShrinkElementsExpansionTime = 0.2f;

    /// The layout with the rewarded-video offer.
    struct AdGroup {
        platform::Ref<platform::GameObject> MultiplierArea;
        platform::Ref<platform::GameObject> EarnedAmountArea;
        platform::Ref<platform::GameObject> GroupMainObject;
        platform::Ref<platform::Label> EarnedAmountText;
        platform::Ref<platform::Button> ClaimButton;
        platform::Ref<platform::RectTransform> MultiplierGauge;
        platform::Ref<platform::RectTransform> MultiplierGaugeStartPos;
        platform::Ref<platform::RectTransform> MultiplierGaugeEndPos;
        platform::Ref<platform::GameObject> InitialCoinTransform;
    };
    /// The layout without ads.
    struct NonAdGroup {
        platform::Ref<platform::GameObject> EarnedAmountArea;
        platform::Ref<platform::GameObject> GroupMainObject;
        platform::Ref<platform::Button> ClaimButton;
        platform::Ref<platform::Label> EarnedAmountText;
        platform::Ref<platform::GameObject> InitialCoinTransform;
    };
    /// One multiplier on the gauge.
    struct MultiplierField {
        MultiplierField() = default;
        MultiplierField(platform::GameObject* field, platform::Label* fieldText, int multiplierValue)
            : Field(field), FieldText(fieldText), MultiplierValue(multiplierValue) {}
        platform::Ref<platform::GameObject> Field;
        platform::Ref<platform::Label> FieldText;
        int MultiplierValue = 1;
    };
    /// Everything the scene sets.
    struct Wiring {
        platform::SpritePtr VictoryEmoji;
        platform::SpritePtr DefeatEmoji;
        std::vector<MultiplierField> MultiplierFields;
        platform::RectTransform* TopArea = nullptr;
        platform::GameObject* CurrencyElement = nullptr;
        platform::RectTransform* EmojiArea = nullptr;
        platform::Label* LevelCompleteMessage = nullptr;
        platform::GameObject* EmojiBackground = nullptr;
        platform::Image* EmojiImage = nullptr;
        MovingCoinAnimator* MovingCoin = nullptr;
        platform::Button* RejectButton = nullptr;
        platform::Label* MultipliedAmountText = nullptr;
        AdGroup UiGroupWithAd;
        NonAdGroup UiGroupWithNoAd;
        LeaderboardTableElement* LeaderboardTable = nullptr;
        bool IsLeaderboardActive = false;
        bool AdsAvailable = false;
    };
    void Bind(const Wiring& wiring);

    /// Opens with GameOverPanelParams (anything else is logged and the panel stays closed).
    void Open(const vantor::PanelParamsPtr& panelParams) override;
    /// Closes and reports the close.
    void Close() override;
    /// Resets the table's rows, the grow-in elements (scale 0) and the top block (0, 225).
    void OnClosed() override;
    /// The amount that will be credited; the multiplied label follows.
    void UpdateEarnedAmount(int amount);
    /// Hooks of the rewarded-video layout: nothing.
    void RequestRewardedVideo() {}
    void OnAdResulted(bool /*isRewardedWatched*/) {}

    void OnClaimButtonClicked();
    void OnRejectButtonClicked();
    /// Hides the buttons and flies the coins; `eventToTrigger` then OnCompleted after the last.
    void OnPopupExit(std::function<void()> eventToTrigger);

    int ResultEarnedAmount() const { return _resultEarnedAmount; }
    void SetResultEarnedAmount(int amount) { UpdateEarnedAmount(amount); }
    LeaderboardTableElement* GetLeaderboardTableElement() const { return _leaderboardTableElement.Get(); }
    const std::shared_ptr<GameOverPanelParams>& CurrentParams() const { return _params; }
    bool IsFirstOpen() const { return _isFirstOpen; }
    /// Whether the claim and reject buttons take clicks now.
    bool InteractionEnabled() const;

    void OnDestroy() override;

private:
    void BuildLayout();
    void Refresh();
    void DropTopArea();
    void GrowIn();
    void AddShrinked(platform::GameObject* element);
    void SetInteraction(bool enabled);
    void StartGauge();
    void StopGauge();
    void UpdateGauge();
    void CountDown(int from);
    void ShowButtons(bool visible);
    platform::Button* ActiveClaimButton() const;

    vantor::VanLog _log{"GameOverPanel", vantor::DebugLevels::Debug};
    platform::SpritePtr _victoryEmoji;
    platform::SpritePtr _defeatEmoji;
    std::vector<MultiplierField> _multiplierFields;
    platform::Ref<platform::RectTransform> _topArea;
    platform::Ref<platform::GameObject> _currencyElement;
    platform::Ref<platform::RectTransform> _emojiArea;
    platform::Ref<platform::Label> _levelCompleteMessage;
    platform::Ref<platform::GameObject> _emojiBackground;
    platform::Ref<platform::Image> _emojiImage;
    platform::Ref<MovingCoinAnimator> _movingCoin;
    platform::Ref<platform::Button> _rejectButton;
    platform::Ref<platform::Label> _multipliedAmountText;
    AdGroup _uiGroupWithAd;
    NonAdGroup _uiGroupWithNoAd;
    platform::Ref<LeaderboardTableElement> _leaderboardTableElement;
    bool _isLeaderboardActive = false;
    bool _adsAvailable = false;
    std::vector<platform::Ref<platform::GameObject>> _shrinkedElements;
    std::shared_ptr<GameOverPanelParams> _params;
    platform::Ref<platform::Label> _earnedAmountText;
    platform::Ref<platform::Button> _claimButton;
    platform::Tween _emojiBackgroundTweener;
    platform::Tween _gaugeTween;
    platform::Tween _countTween;
    bool _isFirstOpen = true;
    int _resultEarnedAmount = 0;
};

} // namespace stompix
