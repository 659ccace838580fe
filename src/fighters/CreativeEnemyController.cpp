/*
 * Overwrites an enemy's loaded stats with the lowest ones, after the base call has created
 * _charData.
 */
#include "fighters/CreativeEnemyController.h"

namespace stompix {

void CreativeEnemyController::InitializeData() {
    EnemyController::InitializeData();
    _charData->SetHealth(0);
    _charData->SetPower(10);
    _charData->SetSpeed(10);
    _charData->CreativeFactor = 0;
}

} // namespace stompix
