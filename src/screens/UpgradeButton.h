#pragma once
// One upgrade on the face-off screen: it shows the next price and the current level and buys
// one level per click. The three upgrades share one price curve (EconomyController) and differ
// only in the player-record level they use.
#include "data/Saturating.h"
#include "platform/event/Event.h"
#include "platform/scene/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace stompix {

class UpgradeButton : public platform::Component {
public:
    /// Raised after a completed purchase, with this button.
    platform::Event<UpgradeButton&> Pressed;

    /// Scene wiring: the button, the price and level labels and the coin icon.
    void Bind(platform::Button* button, platform::Label* priceTextField, platform::Label* levelTextField,
              platform::GameObject* moneyIcon);

    /// The stored level (1 to 20); the setter clamps, stores and checks for the maximum.
    virtual int UpgradeLevel() const = 0;
    virtual void SetUpgradeLevel(int level) = 0;
    /// The player holds at least the next price (truncated).
    virtual bool CanBeUpgraded() const;
    /// The price of reaching `level`.
    virtual float GetUpgradePrice(int level) const;
    /// The effect of a purchase on the upgrade itself (the buttons of this game have none).
    virtual void Upgrade() {}
    /// Sets the maximum flag at level 20.
    virtual void CheckMaxLevel() = 0;

    int NextUpgradeLevel() const { return SaturatingAdd(UpgradeLevel(), 1); }
    int CurrentUpgradePrice() const { return static_cast<int>(GetUpgradePrice(UpgradeLevel())); }
    /// The price in whole coins; a curve that has run past the 32-bit range costs the most coins there are.
    int NextUpgradePrice() const { return SaturatingTruncate(GetUpgradePrice(NextUpgradeLevel())); }
    bool IsMaxLevel() const { return _isMaxLevel; }
    platform::Button* GetButton() const { return _button.Get(); }

    /// Listens to the button's click and shows the state, price and level.
    void Initialize();
    /// Removes every click listener of the button.
    void Dispose();
    /// Clickable exactly when the upgrade can be bought.
    void UpdateButtonState();
    void ToggleButtonInteractable(bool interactable);
    /// The next price in the short coin format; at the maximum "MAX", 20 units further left,
    /// without the coin icon.
    void UpdatePriceText();
    void SetUpgradePriceText(const std::string& text);
    void SetUpgradeLevelText(int level);
    void UpdateLevelText() { SetUpgradeLevelText(UpgradeLevel()); }
    /// The purchase.
    void OnButtonClick();
    /// A free level for testing.
    void DebugButtonClick();
    /// One level up without payment.
    void IncreaseUpgradeLevel() { SetUpgradeLevel(UpgradeLevel() + 1); }

protected:
    bool _isMaxLevel = false;

private:
    platform::Ref<platform::Button> _button;
    platform::Ref<platform::Label> _priceTextField;
    platform::Ref<platform::Label> _levelTextField;
    platform::Ref<platform::GameObject> _moneyIcon;
    bool _maxShiftApplied = false;
};

} // namespace stompix
