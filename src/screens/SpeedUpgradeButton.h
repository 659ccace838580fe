#pragma once
// The speed upgrade: its level is the player record's SpeedUpgradeLevel.
#include "screens/UpgradeButton.h"

namespace stompix {

class SpeedUpgradeButton : public UpgradeButton {
public:
    int UpgradeLevel() const override;
    void SetUpgradeLevel(int level) override;
    /// The shared rule, and a level left to reach.
    bool CanBeUpgraded() const override;
    void CheckMaxLevel() override;
};

} // namespace stompix
