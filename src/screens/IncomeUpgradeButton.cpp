/*
 * Keeps the income level in the player data rather than in the button, and holds stored values
 * between 1 and the configured maximum.
 */
#include "screens/IncomeUpgradeButton.h"

#include "data/GameConfig.h"
#include "data/player/PlayerData.h"

#include <algorithm>

namespace stompix {

int IncomeUpgradeButton::UpgradeLevel() const {
    return PlayerData::Instance().IncomeUpgradeLevel();
}

void IncomeUpgradeButton::SetUpgradeLevel(int level) {
    PlayerData::Instance().SetIncomeUpgradeLevel(std::clamp(level, 1, GameConfig::MaxIncomeUpgradeLevel));
    // Must follow the store, because the check reads the level back from the player data.
    CheckMaxLevel();
}

bool IncomeUpgradeButton::CanBeUpgraded() const {
    return UpgradeButton::CanBeUpgraded() && NextUpgradeLevel() <= GameConfig::MaxIncomeUpgradeLevel;
}

void IncomeUpgradeButton::CheckMaxLevel() {
    if (UpgradeLevel() >= GameConfig::MaxIncomeUpgradeLevel) {
        SetMaxLevelText();
    }
}

} // namespace stompix
