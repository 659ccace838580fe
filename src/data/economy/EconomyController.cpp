#include "data/economy/EconomyController.h"

#include "data/GameConfig.h"

#include <cmath>

namespace stompix {

float EconomyController::GetUpgradePrice(int upgradeLevel) {
    // Iterative rather than recursive: the same float steps, without a call depth that grows with
    // the level.
    float price = static_cast<float>(GameConfig::InitialUpgradePrice);
    for (int level = 2; level <= upgradeLevel && std::isfinite(price); ++level) {
        const float increase = price * 0.2f;
        price = price + increase;
    }
    return price;
}

} // namespace stompix
