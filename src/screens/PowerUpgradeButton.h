#pragma once
// The power upgrade: its level is the player record's PowerUpgradeLevel.
#include "screens/UpgradeButton.h"

namespace stompix {

class PowerUpgradeButton : public UpgradeButton {
public:
    int UpgradeLevel() const override;
    void SetUpgradeLevel(int level) override;
    /// The shared rule, and a level left to reach.
    bool CanBeUpgraded() const override;
    void CheckMaxLevel() override;
};

} // namespace stompix
