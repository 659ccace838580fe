#pragma once
// The upgrade row of the face-off screen: it sets the three buttons up while it is enabled,
// announces purchases (the fighter and the face-off stage react) and decides when the row is
// offered: only after the first level and once the player has first held the price of a level.
#include "platform/event/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/StaticState.h"
#include "screens/IncomeUpgradeButton.h"
#include "screens/PowerUpgradeButton.h"
#include "screens/SpeedUpgradeButton.h"

#include <vector>

namespace stompix {

class UpgradeController : public platform::Component {
public:
    /// Raised after a power purchase, with the new power level.
    static inline platform::Event<int> PowerUpgraded;
    /// Raised after a speed purchase, with the new speed level.
    static inline platform::Event<int> SpeedUpgraded;
    static inline platform::Event<> IncomeUpgraded;
    /// Clears the class's events (with the rest of the process-wide state).
    static void ResetStatics() {
        PowerUpgraded.Clear();
        SpeedUpgraded.Clear();
        IncomeUpgraded.Clear();
    }

    /// Scene wiring: the three buttons (before the component wakes).
    void Bind(PowerUpgradeButton* powerButton, SpeedUpgradeButton* speedButton,
              IncomeUpgradeButton* incomeButton);

    void ToggleUpgrades(bool visible);
    /// Hides the row (a start button wired in the scene).
    void StartButtonPressed() { ToggleUpgrades(false); }
    void UpdateButtonsState();
    void StrengthButtonOnPressed(UpgradeButton& button);
    void SpeedButtonOnPressed(UpgradeButton& button);
    void IncomeButtonOnPressed(UpgradeButton& button);
    /// Offers the row when the face-off screen shows (see the class comment).
    void OnFaceOffToggle(bool toggle);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Ref<PowerUpgradeButton> _powerButton;
    platform::Ref<SpeedUpgradeButton> _speedButton;
    platform::Ref<IncomeUpgradeButton> _incomeButton;
    std::vector<platform::Ref<UpgradeButton>> _upgradeButtons;
    static inline const bool _staticReset =
        platform::StaticState::Register("UpgradeController", &ResetStatics);
};

} // namespace stompix
