/*
 * Connects the upgrade buttons to the rest of the game. A button's Pressed event arrives in the
 * matching handler, which raises a static event for outside listeners and then refreshes the whole
 * row, because the shared balance has dropped. The face-off toggle decides whether the row is
 * visible. Bind has to run before Awake, which builds the list that the loops use, and OnDisable
 * undoes the subscriptions made in OnEnable.
 */
#include "screens/UpgradeController.h"

#include "data/economy/EconomyController.h"
#include "data/player/PlayerData.h"
#include "screens/FaceOffPanel.h"

namespace stompix {

void UpgradeController::Bind(PowerUpgradeButton* powerButton, SpeedUpgradeButton* speedButton,
                             IncomeUpgradeButton* incomeButton) {
    _powerButton = powerButton;
    _speedButton = speedButton;
    _incomeButton = incomeButton;
}

void UpgradeController::Awake() {
    // Copied once from the typed references. Binding other buttons later would change what
    // OnEnable subscribes to, but not what these loops reach. An unbound button stays as an empty
    // entry, which the loops skip.
    _upgradeButtons = {platform::Ref<UpgradeButton>(_powerButton.Get()),
                       platform::Ref<UpgradeButton>(_speedButton.Get()),
                       platform::Ref<UpgradeButton>(_incomeButton.Get())};
}

void UpgradeController::OnEnable() {
    for (const auto& button : _upgradeButtons) {
        if (UpgradeButton* b = button.Get()) {
            // Subscribes to the button's click and refreshes its display, so each enabling picks
            // up the current levels and prices.
            b->Initialize();
        }
    }
    if (PowerUpgradeButton* power = _powerButton.Get()) {
        power->Pressed.Subscribe(this, &UpgradeController::StrengthButtonOnPressed);
    }
    if (SpeedUpgradeButton* speed = _speedButton.Get()) {
        speed->Pressed.Subscribe(this, &UpgradeController::SpeedButtonOnPressed);
    }
    if (IncomeUpgradeButton* income = _incomeButton.Get()) {
        income->Pressed.Subscribe(this, &UpgradeController::IncomeButtonOnPressed);
    }
    FaceOffPanel::OnFaceOffToggle.Subscribe(this, &UpgradeController::OnFaceOffToggle);
}

void UpgradeController::OnDisable() {
    if (PowerUpgradeButton* power = _powerButton.Get()) {
        power->Pressed.Unsubscribe(this, &UpgradeController::StrengthButtonOnPressed);
    }
    if (SpeedUpgradeButton* speed = _speedButton.Get()) {
        speed->Pressed.Unsubscribe(this, &UpgradeController::SpeedButtonOnPressed);
    }
    if (IncomeUpgradeButton* income = _incomeButton.Get()) {
        income->Pressed.Unsubscribe(this, &UpgradeController::IncomeButtonOnPressed);
    }
    FaceOffPanel::OnFaceOffToggle.Unsubscribe(this, &UpgradeController::OnFaceOffToggle);
    for (const auto& button : _upgradeButtons) {
        if (UpgradeButton* b = button.Get()) {
            // Balances Initialize; without it, another enabling would add a second click listener
            // and one click would buy twice.
            b->Dispose();
        }
    }
}

void UpgradeController::ToggleUpgrades(bool visible) {
    for (const auto& button : _upgradeButtons) {
        if (UpgradeButton* b = button.Get()) {
            // Switches the buttons' own objects, leaving this controller's object and its
            // subscriptions alone.
            b->gameObject().SetActive(visible);
        }
    }
}

void UpgradeController::UpdateButtonsState() {
    for (const auto& button : _upgradeButtons) {
        if (UpgradeButton* b = button.Get()) {
            b->UpdateButtonState();
        }
    }
}

void UpgradeController::StrengthButtonOnPressed(UpgradeButton& /*button*/) {
    // The button has already stored the new level when it raises Pressed, so this passes the level
    // just bought.
    PowerUpgraded.Invoke(PlayerData::Instance().PowerUpgradeLevel());
    UpdateButtonsState();
}

void UpgradeController::SpeedButtonOnPressed(UpgradeButton& /*button*/) {
    SpeedUpgraded.Invoke(PlayerData::Instance().SpeedUpgradeLevel());
    UpdateButtonsState();
}

void UpgradeController::IncomeButtonOnPressed(UpgradeButton& /*button*/) {
    IncomeUpgraded.Invoke();
    // One purchase can make the other upgrades too expensive, so all of them are checked again,
    // not just the one pressed.
    UpdateButtonsState();
}

void UpgradeController::OnFaceOffToggle(bool toggle) {
    PlayerData& data = PlayerData::Instance();
    // A one-way latch: once the balance has covered the price of level 2, the row stays unlocked
    // even after the coins are spent. It is tested before the early return below, so a toggle that
    // hides the row can still set it.
    if (!data.IsReachedSufficientCurrency() &&
        static_cast<int>(EconomyController::GetUpgradePrice(2)) <= data.CurrencyAmount()) {
        data.SetIsReachedSufficientCurrency(true);
    }
    if (!data.FirstLevelCompleted() || !toggle) {
        ToggleUpgrades(false);
        return;
    }
    // Coins earned since the buttons were last refreshed may make an upgrade affordable now.
    UpdateButtonsState();
    ToggleUpgrades(data.IsReachedSufficientCurrency());
}

} // namespace stompix
