/*
 * Runs one upgrade's purchase and keeps its button and labels matching the player record.
 * Subclasses supply the stored level and the maximum check; price and affordability are worked out
 * from that level on each call. Bind comes before Initialize, which subscribes to the bound
 * button.
 */
#include "screens/UpgradeButton.h"

#include "data/economy/EconomyController.h"
#include "data/format/KiloFormatter.h"
#include "data/player/PlayerData.h"
#include "platform/ui/RectTransform.h"

namespace stompix {

void UpgradeButton::Bind(platform::Button* button, platform::Label* priceTextField,
                         platform::Label* levelTextField, platform::GameObject* moneyIcon) {
    _button = button;
    _priceTextField = priceTextField;
    _levelTextField = levelTextField;
    _moneyIcon = moneyIcon;
}

bool UpgradeButton::CanBeUpgraded() const {
    // Compares whole coins: a curve price of 150.9 counts as 150, so 150 coins are enough.
    return PlayerData::Instance().CurrencyAmount() >= NextUpgradePrice();
}

float UpgradeButton::GetUpgradePrice(int level) const {
    return EconomyController::GetUpgradePrice(level);
}

void UpgradeButton::Initialize() {
    if (platform::Button* button = _button.Get()) {
        button->OnClick.Subscribe(this, &UpgradeButton::OnButtonClick);
    }
    UpdateButtonState();
    // Comes before the price text, which chooses between a price and "MAX" by the flag set here.
    CheckMaxLevel();
    UpdatePriceText();
    SetUpgradeLevelText(UpgradeLevel());
}

void UpgradeButton::Dispose() {
    if (platform::Button* button = _button.Get()) {
        button->OnClick.Clear();
    }
}

void UpgradeButton::UpdateButtonState() {
    ToggleButtonInteractable(CanBeUpgraded());
}

void UpgradeButton::ToggleButtonInteractable(bool interactable) {
    if (platform::Button* button = _button.Get()) {
        button->SetInteractable(interactable);
    }
}

void UpgradeButton::UpdatePriceText() {
    if (!_isMaxLevel) {
        SetUpgradePriceText(KiloFormatter::KiloFormat(NextUpgradePrice()));
        return;
    }
    SetUpgradePriceText("MAX");
    // Shifted once: refreshes at the maximum keep the label where the layout expects it.
    if (!_maxShiftApplied) {
        if (platform::Label* price = _priceTextField.Get()) {
            if (platform::RectTransform* rect = price->GetRectTransform()) {
                rect->SetAnchoredPosition(rect->AnchoredPosition() - platform::Vec2(20, 0));
            }
        }
        _maxShiftApplied = true;
    }
    if (platform::GameObject* icon = _moneyIcon.Get()) {
        icon->SetActive(false);
    }
}

void UpgradeButton::SetUpgradePriceText(const std::string& text) {
    if (platform::Label* price = _priceTextField.Get()) {
        price->SetText(text);
    }
}

void UpgradeButton::SetUpgradeLevelText(int level) {
    if (platform::Label* label = _levelTextField.Get()) {
        label->SetText("LEVEL " + std::to_string(level));
    }
}

void UpgradeButton::OnButtonClick() {
    ToggleButtonInteractable(false);
    // Coins may have changed since the last refresh; a refused click leaves the button disabled
    // until it is refreshed.
    if (!CanBeUpgraded()) {
        return;
    }
    Upgrade();
    // Paid before the level is stored, because the price follows from the stored level: going from
    // 3 to 4 costs the price of 4, but after the store this would charge for 5.
    PlayerData::Instance().AddCurrency(-NextUpgradePrice());
    SetUpgradeLevel(NextUpgradeLevel());
    UpdatePriceText();
    SetUpgradeLevelText(UpgradeLevel());
    UpdateButtonState();
    // Raised last, so listeners find the payment made and the new level stored.
    Pressed.Invoke(*this);
}

void UpgradeButton::DebugButtonClick() {
    ToggleButtonInteractable(false);
    Upgrade();
    SetUpgradeLevel(NextUpgradeLevel());
    UpdatePriceText();
    UpdateLevelText();
    // Enabled without looking at coins or level; OnButtonClick still makes its own check.
    ToggleButtonInteractable(true);
}

} // namespace stompix
