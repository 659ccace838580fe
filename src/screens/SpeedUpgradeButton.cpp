/*
 * Ties the shared purchase logic to the stored speed level and its upper limit.
 */
#include "screens/SpeedUpgradeButton.h"

#include "data/GameConfig.h"
#include "data/player/PlayerData.h"

#include <algorithm>

namespace stompix {

int SpeedUpgradeButton::UpgradeLevel() const {
    return PlayerData::Instance().SpeedUpgradeLevel();
}

void SpeedUpgradeButton::SetUpgradeLevel(int level) {
    PlayerData::Instance().SetSpeedUpgradeLevel(std::clamp(level, 1, GameConfig::MaxSpeedUpgradeLevel));
    // Must follow the store, because it reads the level back.
    CheckMaxLevel();
}

bool SpeedUpgradeButton::CanBeUpgraded() const {
    // With a maximum of 20, level 19 can buy 20; level 20 is refused whatever the coins.
    return UpgradeButton::CanBeUpgraded() && NextUpgradeLevel() <= GameConfig::MaxSpeedUpgradeLevel;
}

void SpeedUpgradeButton::CheckMaxLevel() {
    if (UpgradeLevel() >= GameConfig::MaxSpeedUpgradeLevel) {
        _isMaxLevel = true;
    }
}

} // namespace stompix
