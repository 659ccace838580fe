#pragma once
// The coin counter at the top of the screen. It counts up to the player's coins whenever they
// change (over 1 s), shakes when a purchase is refused, and can slide aside.
#include "platform/event/Event.h"
#include "platform/scene/Component.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Label.h"

namespace stompix {

enum class CoinBarPos { None = 0, CoinBarLeft = 1, CoinBarRight = 2 };

class CurrencyElement : public platform::Component {
public:
    /// Scene wiring: the coin label, the container that shakes and slides, and the two places it
    /// slides to.
    void Bind(platform::Label* currencyText, platform::GameObject* coinContainer,
              platform::GameObject* tweenLeftParent, platform::GameObject* tweenRightParent);

    /// Counts from the shown amount to the player's coins over 1 s; 1 s later (real time) that
    /// amount is the shown one.
    void UpdateCoin();
    /// Rotates the container from +5 to -5 degrees over 0.1 s, three times, then straightens it.
    void ShakeElement();
    void TweenLeftCoinView();
    void TweenRightCoinView();

    int CurrentCoin() const { return _currentCoin; }
    CoinBarPos BarPosition() const { return _coinBarPos; }

    /// Shows the player's coins and starts listening to them and to refused purchases.
    void Start() override;
    void OnDestroy() override;

private:
    void OnCoinChanged() { UpdateCoin(); }
    void ShowAmount(int amount);
    void Slide(CoinBarPos side, float offset, platform::Ease ease, platform::GameObject* parent);

    platform::Ref<platform::Label> _currencyText;
    platform::Ref<platform::GameObject> _coinContainer;
    platform::Ref<platform::GameObject> _tweenLeftParent;
    platform::Ref<platform::GameObject> _tweenRightParent;
    CoinBarPos _coinBarPos = CoinBarPos::None;
    int _currentCoin = 0;
    platform::Event<>* _coinChanged = nullptr;
    platform::EventToken _coinToken;
    platform::Event<>* _insufficientFunds = nullptr;
    platform::EventToken _fundsToken;
};

} // namespace stompix
