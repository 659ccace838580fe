/*
 * Runs the end-of-level panel, from showing the earned coins to paying them out. Open builds the
 * layout once, then Refresh sets the texts and drops the top area; when that lands, GrowIn scales
 * the elements up and unlocks the buttons. With ads available, a swinging gauge keeps rewriting
 * _resultEarnedAmount. The claim and reject handlers end in OnPopupExit, which credits that amount
 * and later calls OnCompleted. OnClosed shrinks the elements and lifts the top area for the next
 * opening.
 */
#include "screens/GameOverPanel.h"

#include "data/format/KiloFormatter.h"
#include "data/player/PlayerData.h"
#include "foundation/CoroutineController.h"
#include "platform/time/Random.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiTweens.h"

namespace stompix {
namespace {
void SetActive(const platform::Ref<platform::GameObject>& object, bool active) {
    if (platform::GameObject* o = object.Get()) {
        o->SetActive(active);
    }
}
// Handles references to components, which are switched through their owning object. For a
// GameObject reference the plain overload above is the better match. Both skip an empty reference.
template <class T>
void SetActive(const platform::Ref<T>& component, bool active) {
    if (T* c = component.Get()) {
        c->gameObject().SetActive(active);
    }
}
} // namespace

// Has to run before the first Open: BuildLayout reads the ad and leaderboard flags once, and later
// changes would not rearrange the layout.
void GameOverPanel::Bind(const Wiring& w) {
    _victoryEmoji = w.VictoryEmoji;
    _defeatEmoji = w.DefeatEmoji;
    _multiplierFields = w.MultiplierFields;
    _topArea = w.TopArea;
    _currencyElement = w.CurrencyElement;
    _emojiArea = w.EmojiArea;
    _levelCompleteMessage = w.LevelCompleteMessage;
    _emojiBackground = w.EmojiBackground;
    _emojiImage = w.EmojiImage;
    _movingCoin = w.MovingCoin;
    _rejectButton = w.RejectButton;
    _multipliedAmountText = w.MultipliedAmountText;
    _uiGroupWithAd = w.UiGroupWithAd;
    _uiGroupWithNoAd = w.UiGroupWithNoAd;
    _leaderboardTableElement = w.LeaderboardTable;
    _isLeaderboardActive = w.IsLeaderboardActive;
    _adsAvailable = w.AdsAvailable;
}

// Each UI group has its own claim button. Subscribing, locking and hiding all go through this
// choice, so they act on the same button; the result may be null.
platform::Button* GameOverPanel::ActiveClaimButton() const {
    return (_adsAvailable ? _uiGroupWithAd.ClaimButton : _uiGroupWithNoAd.ClaimButton).Get();
}

void GameOverPanel::Open(const vantor::PanelParamsPtr& panelParams) {
    // Null params or params of another type stop here, before the base class opens the panel.
    auto params = std::dynamic_pointer_cast<GameOverPanelParams>(panelParams);
    if (!params) {
        _log.Debug("Panel params required for opening the GameOverPanel.");
        return;
    }
    _params = params;
    // An amount of -1 means none was given, so one is drawn: 1000 to 1990 in steps of 10, for
    // example 137 giving 1370. It is written back into the shared params, so every later reader
    // sees the same number and reopening with them does not draw again.
    if (_params->EarnedCoin == -1) {
        _params->EarnedCoin = 10 * platform::Random::RangeInclusive(100, 199);
    }
    // BuildLayout subscribes click handlers and fills _shrinkedElements; a second run would double
    // both.
    if (_isFirstOpen) {
        _isFirstOpen = false;
        BuildLayout();
    }
    Refresh();
    PanelView::Open(panelParams);
}

// Elements registered here start at scale 0, are grown by GrowIn and are shrunk again by OnClosed.
// Null is accepted, so callers can pass an unchecked Get().
void GameOverPanel::AddShrinked(platform::GameObject* element) {
    if (!element) {
        return;
    }
    element->transform().SetLocalScale(platform::Vec3(0));
    _shrinkedElements.emplace_back(element);
}

void GameOverPanel::BuildLayout() {
    platform::Ref<GameOverPanel> self(this);
    if (platform::Button* claim = ActiveClaimButton()) {
        claim->OnClick.Subscribe([self] {
            if (GameOverPanel* panel = self.Get()) {
                // Decided at the click: with ads the claim goes through the rewarded video,
                // without them it pays out directly.
                if (panel->_adsAvailable) {
                    panel->RequestRewardedVideo();
                } else {
                    panel->OnClaimButtonClicked();
                }
            }
        });
        AddShrinked(&claim->gameObject());
    }
    if (platform::Button* reject = _rejectButton.Get()) {
        if (_adsAvailable) {
            reject->gameObject().SetActive(true);
            reject->OnClick.Subscribe(this, &GameOverPanel::OnRejectButtonClicked);
            // The reject button stays out of _shrinkedElements, so it appears later than the rest.
            // Without a leaderboard it grows from here after 2 s; with one, the same tween starts
            // in the callback DropTopArea gives the table.
            reject->transform().SetLocalScale(platform::Vec3(0));
            if (!_isLeaderboardActive) {
                platform::TransformTweens::Scale(reject->transform(), 1.0f, 0.25f).SetDelay(2.0f);
            }
        } else {
            reject->gameObject().SetActive(false);
        }
    }
    if (_adsAvailable) {
        AddShrinked(_uiGroupWithAd.MultiplierArea.Get());
        AddShrinked(_uiGroupWithAd.EarnedAmountArea.Get());
        SetActive(_uiGroupWithAd.GroupMainObject, true);
        SetActive(_uiGroupWithNoAd.GroupMainObject, false);
    } else {
        AddShrinked(_uiGroupWithNoAd.EarnedAmountArea.Get());
        SetActive(_uiGroupWithNoAd.GroupMainObject, true);
        SetActive(_uiGroupWithAd.GroupMainObject, false);
    }
    AddShrinked(_currencyElement.Get());
    // Picked once, so that Refresh and CountDown need not know which group is showing.
    _earnedAmountText =
        (_adsAvailable ? _uiGroupWithAd.EarnedAmountText : _uiGroupWithNoAd.EarnedAmountText).Get();
    if (_adsAvailable) {
        for (const MultiplierField& field : _multiplierFields) {
            if (platform::Label* text = field.FieldText.Get()) {
                text->SetText("x" + std::to_string(field.MultiplierValue));
            }
        }
    }
    if (platform::Label* message = _levelCompleteMessage.Get()) {
        AddShrinked(&message->gameObject());
    }
    // The leaderboard and the emoji take the same place, so one is shown and the other switched
    // off. Only the emoji joins the shrunk elements; the table has its own animation.
    if (_isLeaderboardActive) {
        if (LeaderboardTableElement* table = _leaderboardTableElement.Get()) {
            if (platform::RectTransform* rect = table->GetComponent<platform::RectTransform>()) {
                rect->SetAnchoredPosition({0, _adsAvailable ? 165.0f : 50.0f});
            }
            table->gameObject().SetActive(true);
            table->Initialize();
        }
        SetActive(_emojiArea, false);
    } else {
        if (platform::RectTransform* emoji = _emojiArea.Get()) {
            emoji->SetAnchoredPosition({0, _adsAvailable ? 150.0f : 50.0f});
            emoji->gameObject().SetActive(true);
            AddShrinked(&emoji->gameObject());
        }
        SetActive(_leaderboardTableElement, false);
    }
    if (MovingCoinAnimator* coins = _movingCoin.Get()) {
        // The coins set off from the group that is visible.
        coins->SetInitialTransform(
            (_adsAvailable ? _uiGroupWithAd.InitialCoinTransform : _uiGroupWithNoAd.InitialCoinTransform)
                .Get());
    }
}

void GameOverPanel::SetInteraction(bool enabled) {
    if (platform::Button* claim = ActiveClaimButton()) {
        claim->SetInteractable(enabled);
    }
    if (platform::Button* reject = _rejectButton.Get()) {
        reject->SetInteractable(enabled);
    }
}

// With no claim button bound this is false, even if the reject button can be pressed.
bool GameOverPanel::InteractionEnabled() const {
    const platform::Button* claim = ActiveClaimButton();
    return claim && claim->Interactable();
}

void GameOverPanel::Refresh() {
    // The buttons stay locked until GrowIn completes, so nothing can be claimed while the panel is
    // still animating in.
    SetInteraction(false);
    if (_adsAvailable) {
        StopGauge();
    }
    const int earned = _params->EarnedCoin;
    if (platform::Label* text = _earnedAmountText.Get()) {
        text->SetText("+" + std::to_string(earned));
    }
    // Puts the payout back to the plain amount, so a multiplier from an earlier opening does not
    // carry over.
    UpdateEarnedAmount(earned);
    if (platform::Label* message = _levelCompleteMessage.Get()) {
        message->SetText(_params->IsSuccess
                             ? "LEVEL " + std::to_string(PlayerData::Instance().PlayerLevel()) +
                                   "\nCOMPLETED!"
                             : std::string("TRY\nAGAIN"));
    }
    if (_adsAvailable) {
        StartGauge();
    }
    if (_isLeaderboardActive) {
        if (LeaderboardTableElement* table = _leaderboardTableElement.Get()) {
            table->UpdateLeaderboard();
        }
    } else {
        const bool success = _params->IsSuccess;
        SetActive(_emojiBackground, success);
        if (platform::Image* emoji = _emojiImage.Get()) {
            emoji->SetSprite(success ? _victoryEmoji : _defeatEmoji);
        }
        if (success) {
            if (platform::GameObject* background = _emojiBackground.Get()) {
                // The spin loops without end, so one left from an earlier success is killed before
                // the next starts. Each turn takes 5 s, and since 360 degrees looks like 0, the
                // restart does not show.
                _emojiBackgroundTweener.Kill();
                background->transform().SetLocalRotation(platform::math::Identity());
                _emojiBackgroundTweener =
                    platform::UiTweens::RotateZ(background->transform(), 0.0f, 360.0f, 5.0f)
                        .SetEase(platform::Ease::Linear)
                        .SetLoops(-1, platform::LoopType::Restart);
            }
        }
    }
    // OnPopupExit hides the buttons when a round is paid out, so a reopened panel has to bring
    // them back.
    ShowButtons(true);
    DropTopArea();
}

void GameOverPanel::ShowButtons(bool visible) {
    SetActive(_uiGroupWithAd.MultiplierArea, visible);
    if (platform::Button* claim = ActiveClaimButton()) {
        claim->gameObject().SetActive(visible);
    }
    SetActive(_rejectButton, visible);
}

void GameOverPanel::DropTopArea() {
    platform::RectTransform* top = _topArea.Get();
    platform::Ref<GameOverPanel> self(this);
    // Runs when the top area has landed. With a leaderboard, GrowIn waits for the table's
    // callback; without one, or with no table bound, it follows at once. Both callbacks look the
    // panel up through self and stop when it is gone.
    auto landed = [self] {
        GameOverPanel* panel = self.Get();
        if (!panel) {
            return;
        }
        LeaderboardTableElement* table = panel->_leaderboardTableElement.Get();
        if (!panel->_isLeaderboardActive || !table) {
            panel->GrowIn();
            return;
        }
        table->PlayUpdateAnimation([self] {
            GameOverPanel* p = self.Get();
            if (!p) {
                return;
            }
            if (platform::Button* reject = p->_rejectButton.Get()) {
                platform::TransformTweens::Scale(reject->transform(), 1.0f, 0.25f).SetDelay(2.0f);
            }
            p->GrowIn();
        });
    };
    // With no top area there is no tween to complete, so the next step is called directly;
    // otherwise the buttons would stay locked.
    if (!top) {
        landed();
        return;
    }
    // Falls to 0 from wherever the area stands, which is 225 after OnClosed.
    platform::UiTweens::AnchorPosY(*top, 0.0f, TopPanelDropTime)
        .SetEase(platform::Ease::InExpo)
        .OnComplete(landed);
}

void GameOverPanel::GrowIn() {
    platform::Ref<GameOverPanel> self(this);
    for (const auto& element : _shrinkedElements) {
        platform::GameObject* e = element.Get();
        if (!e) {
            continue;
        }
        // Each live element carries the same completion step, so the first to finish unlocks the
        // buttons, and at least one must exist for that to happen. The others set the same state
        // again and send the gauge back to its start.
        platform::TransformTweens::Scale(e->transform(), 1.0f, ShrinkElementsExpansionTime)
            .SetEase(platform::Ease::OutExpo)
            .OnComplete([self] {
                GameOverPanel* panel = self.Get();
                if (!panel) {
                    return;
                }
                panel->SetInteraction(true);
                if (panel->_adsAvailable) {
                    panel->StartGauge();
                }
            });
    }
}

void GameOverPanel::StartGauge() {
    // Both Refresh and GrowIn start the gauge, so the old tween is killed first and two never move
    // it at once.
    StopGauge();
    platform::RectTransform* gauge = _uiGroupWithAd.MultiplierGauge.Get();
    platform::RectTransform* start = _uiGroupWithAd.MultiplierGaugeStartPos.Get();
    platform::RectTransform* end = _uiGroupWithAd.MultiplierGaugeEndPos.Get();
    if (!gauge || !start || !end) {
        return;
    }
    // The tween swings between the position it starts from and the end, so the gauge must stand at
    // the start marker first. Each sweep takes 0.6 s.
    gauge->SetAnchoredPosition(start->AnchoredPosition());
    platform::Ref<GameOverPanel> self(this);
    _gaugeTween = platform::UiTweens::AnchorPos(*gauge, end->AnchoredPosition(), 0.6f)
                      .SetEase(platform::Ease::Linear)
                      .SetLoops(-1, platform::LoopType::Yoyo)
                      .SetUpdate(true)
                      .OnUpdate([self] {
                          if (GameOverPanel* panel = self.Get()) {
                              panel->UpdateGauge();
                          }
                      });
}

void GameOverPanel::StopGauge() {
    _gaugeTween.Kill();
    _gaugeTween = {};
}

void GameOverPanel::UpdateGauge() {
    const platform::RectTransform* gauge = _uiGroupWithAd.MultiplierGauge.Get();
    if (!gauge || _multiplierFields.empty() || !_params) {
        return;
    }
    const float x = gauge->Position().x;
    // The first marker to the right of the gauge decides, so the fields must be listed from left
    // to right. With markers at 100, 200 and 300 worth 2, 3 and 4, a gauge at 150 gives 3. At 350
    // no marker lies further right and the last value, 4, stands.
    int multiplier = _multiplierFields.back().MultiplierValue;
    for (const MultiplierField& field : _multiplierFields) {
        const platform::GameObject* marker = field.Field.Get();
        if (!marker) {
            continue;
        }
        // Markers with a RectTransform are measured by it, as the gauge is; others fall back to
        // their plain transform.
        const platform::RectTransform* rect = platform::RectTransform::Of(*marker);
        const float fieldX = rect ? rect->Position().x : marker->transform().Position().x;
        if (fieldX > x) {
            multiplier = field.MultiplierValue;
            break;
        }
    }
    // Multiplies the base amount, not the last result, so repeated updates do not compound: 1370
    // at 3 is 4110 each time.
    UpdateEarnedAmount(multiplier * _params->EarnedCoin);
}

// The exact integer is kept for the payout; only the label shows the shortened form.
void GameOverPanel::UpdateEarnedAmount(int amount) {
    _resultEarnedAmount = amount;
    if (platform::Label* text = _multipliedAmountText.Get()) {
        text->SetText(KiloFormatter::KiloFormat(amount));
    }
}

// Only the label counts down, over 1 s; the money itself is credited in OnPopupExit. The callback
// holds the label and not the panel, and a missing label is skipped.
void GameOverPanel::CountDown(int from) {
    platform::Ref<platform::Label> text = _earnedAmountText;
    _countTween.Kill();
    _countTween = platform::TweenManager::FromTo(from, 0, 1.0f,
                                                 [text](int value) {
                                                     if (platform::Label* label = text.Get()) {
                                                         label->SetText(KiloFormatter::KiloFormat(value));
                                                     }
                                                 })
                      .SetEase(platform::Ease::OutCubic)
                      .SetUpdate(true)
                      .SetTarget(this);
}

void GameOverPanel::OnClaimButtonClicked() {
    // Locked first, so further taps during the payout find the buttons disabled and cannot credit
    // twice.
    SetInteraction(false);
    CountDown(_resultEarnedAmount);
    OnPopupExit(nullptr);
}

void GameOverPanel::OnRejectButtonClicked() {
    SetInteraction(false);
    if (_params) {
        // Rejecting gives up the multiplier: with 1370 earned and the gauge on 3, the payout falls
        // from 4110 back to 1370.
        UpdateEarnedAmount(_params->EarnedCoin);
    }
    CountDown(_resultEarnedAmount);
    OnPopupExit(nullptr);
}

void GameOverPanel::OnPopupExit(std::function<void()> eventToTrigger) {
    ShowButtons(false);
    // The amount and the params are copied here because the callbacks below run later, when the
    // gauge or a new Open may have changed the fields. None of them touches the panel.
    const int amount = _resultEarnedAmount;
    std::shared_ptr<GameOverPanelParams> params = _params;
    // One second after the payout the optional event runs first, then the OnCompleted of the
    // params this round was opened with.
    auto finish = [eventToTrigger, params] {
        vantor::CoroutineController::DoAfterGivenTime(
            1.0f,
            [eventToTrigger, params] {
                if (eventToTrigger) {
                    eventToTrigger();
                }
                if (params && params->OnCompleted) {
                    params->OnCompleted();
                }
            },
            std::nullopt, false, false);
    };
    auto credit = [amount] {
        PlayerData::Instance().AddCurrency(amount);
    };
    MovingCoinAnimator* coins = _movingCoin.Get();
    if (!coins || coins->Coins().empty()) {
        // Nothing to fly: credit and move on as the coins would have.
        credit();
        finish();
        return;
    }
    // Crediting and finishing are left to the coin animation, which receives both as callbacks.
    coins->Move(credit, finish);
}

void GameOverPanel::Close() {
    PanelView::Close();
    OnClosed();
}

void GameOverPanel::OnClosed() {
    PanelView::OnClosed();
    if (_isLeaderboardActive) {
        if (LeaderboardTableElement* table = _leaderboardTableElement.Get()) {
            table->Reset();
        }
    }
    for (const auto& element : _shrinkedElements) {
        if (platform::GameObject* e = element.Get()) {
            // A growth tween still running would scale the element up again after the reset, so it
            // is killed first.
            platform::TransformTweens::Kill(e->transform());
            e->transform().SetLocalScale(platform::Vec3(0));
        }
    }
    if (platform::RectTransform* top = _topArea.Get()) {
        platform::TransformTweens::Kill(top->transform());
        // The raised position from which DropTopArea lets the area fall at the next opening.
        top->SetAnchoredPosition({0, 225});
    }
}

// The emoji spin and the gauge loop forever and would not end by themselves, so they are killed
// here with the countdown. The reject button is subscribed with a plain this and has to be
// released; the claim handler checks its own reference at each click.
void GameOverPanel::OnDestroy() {
    _emojiBackgroundTweener.Kill();
    StopGauge();
    _countTween.Kill();
    if (platform::Button* reject = _rejectButton.Get()) {
        reject->OnClick.Unsubscribe(this, &GameOverPanel::OnRejectButtonClicked);
    }
}

} // namespace stompix
