#pragma once
// The scene singleton holding the price curve shared by the three upgrades. It has no state: the
// curve is a static function usable without a scene.
#include "foundation/SingletonBehaviour.h"

namespace stompix {

class EconomyController : public vantor::SingletonBehaviour<EconomyController> {
public:
    /// Price in coins of reaching `upgradeLevel`: 250 below level 2, then 20 % more per level,
    /// computed step by step in 32-bit float (p + p * 0.2, each operation rounded to float), so
    /// the truncated prices are 300, 360, 432, ... 7987 at level 20. Any level is accepted; the
    /// curve reaches +infinity past level ~440 and stays there.
    static float GetUpgradePrice(int upgradeLevel);
};

} // namespace stompix
