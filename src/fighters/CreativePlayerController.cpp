/*
 * Raises a player's stats to CharData's maximums once the base has built them.
 */
#include "fighters/CreativePlayerController.h"

namespace stompix {

void CreativePlayerController::InitializeData() {
    PlayerController::InitializeData();
    _charData->SetHealth(200);
    _charData->SetPower(100);
    _charData->SetSpeed(100);
}

} // namespace stompix
