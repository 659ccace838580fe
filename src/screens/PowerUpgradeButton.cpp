/*
 * Reads and writes the power level directly in the player data, clamping on write, so a level of 0
 * is stored as 1.
 */
#include "screens/PowerUpgradeButton.h"

#include "data/GameConfig.h"
#include "data/player/PlayerData.h"

#include <algorithm>

namespace stompix {

int PowerUpgradeButton::UpgradeLevel() const {
    return PlayerData::Instance().PowerUpgradeLevel();
}

void PowerUpgradeButton::SetUpgradeLevel(int level) {
    PlayerData::Instance().SetPowerUpgradeLevel(std::clamp(level, 1, GameConfig::MaxPowerUpgradeLevel));
    CheckMaxLevel();
}

bool PowerUpgradeButton::CanBeUpgraded() const {
    return UpgradeButton::CanBeUpgraded() && NextUpgradeLevel() <= GameConfig::MaxPowerUpgradeLevel;
}

// Only ever raises the flag; a later drop below the maximum does not clear it here.
void PowerUpgradeButton::CheckMaxLevel() {
    if (UpgradeLevel() >= GameConfig::MaxPowerUpgradeLevel) {
        _isMaxLevel = true;
    }
}

} // namespace stompix
