#pragma once
// Game-wide constants shared by the upgrade row, the price curve and the fighters.

namespace stompix {

struct GameConfig {
    /// Highest level of each upgrade; a button at this level shows "MAX" and cannot be bought.
    static constexpr int MaxIncomeUpgradeLevel = 20;
    static constexpr int MaxPowerUpgradeLevel = 20;
    static constexpr int MaxSpeedUpgradeLevel = 20;
    /// Price in coins of the first upgrade step (the curve grows by 20 % per level from here).
    static constexpr int InitialUpgradePrice = 250;
    /// Seconds between two look-at-enemy checks of a fighter.
    static constexpr float LookCycleInSeconds = 1.0f;
};

} // namespace stompix
