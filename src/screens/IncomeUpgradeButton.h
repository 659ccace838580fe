#pragma once
// The income upgrade: its level is the player record's IncomeUpgradeLevel.
#include "screens/UpgradeButton.h"

namespace stompix {

class IncomeUpgradeButton : public UpgradeButton {
public:
    int UpgradeLevel() const override;
    void SetUpgradeLevel(int level) override;
    /// The shared rule, and a level left to reach.
    bool CanBeUpgraded() const override;
    void CheckMaxLevel() override;
    /// Marks the button as at its maximum.
    void SetMaxLevelText() { _isMaxLevel = true; }
};

} // namespace stompix
