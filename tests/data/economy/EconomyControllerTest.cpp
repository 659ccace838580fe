/*
 * Checks the upgrade price curve, which starts at 250 and grows by a fifth per level.
 */
#include "data/economy/EconomyController.h"

#include <cmath>
#include <gtest/gtest.h>

namespace stompix {
namespace {

TEST(EconomyController, PriceCurveGivesTheTruncatedPriceTable) {
    // Index 0 is level 2. Level 5 costs 432 * 1.2 = 518.4, listed as 518 because the cast cuts the
    // fraction.
    const int expected[] = {300,  360,  432,  518,  622,  746,  895,  1074, 1289, 1547,
                            1857, 2229, 2674, 3209, 3851, 4622, 5546, 6655, 7987};
    for (int level = 2; level <= 20; ++level) {
        EXPECT_EQ(static_cast<int>(EconomyController::GetUpgradePrice(level)), expected[level - 2])
            << "level " << level;
    }
}

TEST(EconomyController, LevelsBelowTwoCostTheFirstPrice) {
    EXPECT_EQ(EconomyController::GetUpgradePrice(1), 250.0f);
    EXPECT_EQ(EconomyController::GetUpgradePrice(0), 250.0f);
    EXPECT_EQ(EconomyController::GetUpgradePrice(-5), 250.0f);
}

TEST(EconomyController, HugeLevelsEndAtInfinityWithoutDeepRecursion) {
    // The price outgrows a float long before this level.
    EXPECT_TRUE(std::isinf(EconomyController::GetUpgradePrice(2147483647)));
}

} // namespace
} // namespace stompix
