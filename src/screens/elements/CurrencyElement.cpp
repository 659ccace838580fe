/*
 * Shows the player's coin balance and animates it. Start displays the balance and subscribes to
 * the coin stat and, if bound, to the insufficient-funds event, which shakes the container;
 * OnDestroy removes both subscriptions. UpdateCoin counts the label from the last settled amount
 * to the balance, and Slide moves the container to one side and then settles it on that side's
 * parent object.
 */
#include "screens/elements/CurrencyElement.h"

#include "data/format/KiloFormatter.h"
#include "data/player/PlayerData.h"
#include "data/player/StatKeys.h"
#include "data/stats/PlayerStats.h"
#include "foundation/CoroutineController.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "screens/ScreenBindings.h"

namespace stompix {
namespace {
int Coins() {
    // Reads as 0 until the stats are initialized, so the element can start before the player data
    // is ready.
    return PlayerStats::IsInitialized() ? PlayerData::Instance().CurrencyAmount() : 0;
}
} // namespace

void CurrencyElement::Bind(platform::Label* currencyText, platform::GameObject* coinContainer,
                           platform::GameObject* tweenLeftParent, platform::GameObject* tweenRightParent) {
    _currencyText = currencyText;
    _coinContainer = coinContainer;
    _tweenLeftParent = tweenLeftParent;
    _tweenRightParent = tweenRightParent;
}

void CurrencyElement::ShowAmount(int amount) {
    if (platform::Label* label = _currencyText.Get()) {
        label->SetText(KiloFormatter::KiloFormat(amount));
    }
}

void CurrencyElement::Start() {
    _currentCoin = Coins();
    ShowAmount(_currentCoin);
    // The callbacks below hold this reference instead of a raw pointer and test it on each call,
    // since they are stored outside this object.
    platform::Ref<CurrencyElement> self(this);
    if (PlayerStats::IsInitialized() && PlayerStats::HasStat(StatKeys::CurrencyAmount)) {
        // The event's address is kept with the token, so OnDestroy can unsubscribe from the same
        // event without looking the stat up again.
        _coinChanged = &PlayerStats::Stats().At(StatKeys::CurrencyAmount).Changed;
        _coinToken = _coinChanged->Subscribe([self] {
            if (CurrencyElement* element = self.Get()) {
                element->OnCoinChanged();
            }
        });
    }
    if (platform::Event<>* funds = ScreenBindings::InsufficientFundOccured) {
        _insufficientFunds = funds;
        _fundsToken = funds->Subscribe([self] {
            if (CurrencyElement* element = self.Get()) {
                element->ShakeElement();
            }
        });
    }
}

void CurrencyElement::OnDestroy() {
    // The pointer leads into the stats storage, so it is used only while the stats are
    // initialized.
    if (_coinChanged && _coinToken && PlayerStats::IsInitialized()) {
        _coinChanged->Unsubscribe(_coinToken);
    }
    if (_insufficientFunds && _fundsToken) {
        _insufficientFunds->Unsubscribe(_fundsToken);
    }
    _coinChanged = nullptr;
    _insufficientFunds = nullptr;
}

void CurrencyElement::UpdateCoin() {
    platform::Ref<CurrencyElement> self(this);
    // Going from 100 to 150 coins, the label passes through the values between them over one
    // second. _currentCoin stays at 100 meanwhile.
    platform::TweenManager::FromTo(_currentCoin, Coins(), 1.0f, [self](int value) {
        if (CurrencyElement* element = self.Get()) {
            element->ShowAmount(value);
        }
    }).SetTarget(this);
    vantor::CoroutineController::DoAfterGivenTime(1.0f, [self] {
        if (CurrencyElement* element = self.Get()) {
            // Delayed by the length of the count, then read afresh, so coins that arrived during
            // that second are included.
            element->_currentCoin = Coins();
        }
    });
}

void CurrencyElement::ShakeElement() {
    platform::GameObject* container = _coinContainer.Get();
    if (!container) {
        return;
    }
    platform::Transform& t = container->transform();
    platform::TransformTweens::Kill(t, true);
    // Straightens the container after stopping an earlier shake, so repeated shakes do not start
    // from a tilt.
    t.SetLocalRotation(platform::math::Identity());
    platform::Ref<platform::GameObject> ref(container);
    platform::UiTweens::RotateZ(t, 5.0f, -5.0f, 0.1f)
        .SetLoops(3, platform::LoopType::Yoyo)
        .SetEase(platform::Ease::Linear)
        .OnComplete([ref] {
            if (platform::GameObject* c = ref.Get()) {
                // An odd number of yoyo passes ends at the far angle instead of returning to the
                // start, so the rotation is reset here.
                c->transform().SetLocalRotation(platform::math::Identity());
            }
        });
}

void CurrencyElement::Slide(CoinBarPos side, float offset, platform::Ease ease,
                            platform::GameObject* parent) {
    // The offset is relative, so a repeated call for the same side would push the container
    // another 300 units. The side is recorded only once a container is found, which lets a call
    // without one be tried again later.
    if (_coinBarPos == side) {
        return;
    }
    platform::GameObject* container = _coinContainer.Get();
    if (!container) {
        return;
    }
    _coinBarPos = side;
    platform::Ref<platform::GameObject> ref(container);
    platform::Ref<platform::GameObject> destination(parent);
    // Gives the final position: 0.1 seconds after the slide ends, the container takes the parent's
    // world position, whatever x the offset led to. If either object is gone by then, it stays
    // where it is.
    auto place = [ref, destination] {
        vantor::CoroutineController::DoAfterGivenTime(0.1f, [ref, destination] {
            platform::GameObject* c = ref.Get();
            platform::GameObject* d = destination.Get();
            if (c && d) {
                const platform::RectTransform* target = platform::RectTransform::Of(*d);
                const platform::Vec3 world = target ? target->Position() : d->transform().Position();
                if (platform::RectTransform* rect = platform::RectTransform::Of(*c)) {
                    rect->SetPosition(world);
                } else {
                    c->transform().SetPosition(world);
                }
            }
        });
    };
    if (platform::RectTransform* rect = platform::RectTransform::Of(*container)) {
        // From an anchored x of 40, an offset of -300 slides to -260 over 0.75 seconds.
        platform::UiTweens::AnchorPosX(*rect, rect->AnchoredPosition().x + offset, 0.75f)
            .SetSnapping(true)
            .SetEase(ease)
            .OnComplete(place);
    } else {
        // Without a RectTransform there is no anchored position to slide, so only the delayed
        // placement runs.
        place();
    }
}

void CurrencyElement::TweenLeftCoinView() {
    // OutBack overshoots at the end of the move, while the InBack used for the right side pulls
    // back at its start.
    Slide(CoinBarPos::CoinBarLeft, -300, platform::Ease::OutBack, _tweenLeftParent.Get());
}

void CurrencyElement::TweenRightCoinView() {
    Slide(CoinBarPos::CoinBarRight, 300, platform::Ease::InBack, _tweenRightParent.Get());
}

} // namespace stompix
