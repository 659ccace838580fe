/*
 * Runs the player's saved values through the stat store: defaults on a fresh device, clamping on
 * write, and reading back after a restart. PlayerData registers its stats in a dictionary,
 * PlayerStats initializes that dictionary, and the accessors of the PlayerData singleton then work
 * on it. Changed values are written to the device by SaveDirtyStats.
 */
#include "data/player/PlayerData.h"

#include "data/player/StatKeys.h"
#include "data/stats/PlayerStats.h"
#include "data/stats/StatStoreFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stompix {
namespace {

class PlayerDataTest : public testsupport::StatStoreTest {
protected:
    PlayerDataTest() {
        // The order matters: Initialize works on the entries that AddStats has put into the
        // dictionary.
        PlayerData::AddStats(stats);
        PlayerStats::Initialize(stats);
    }
    StatDictionary stats;
    // The one shared instance, so a test can go on using this reference after it has initialized
    // another dictionary.
    PlayerData& data = PlayerData::Instance();
};

TEST_F(PlayerDataTest, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(data.CurrencyAmount(), 0);
    EXPECT_EQ(data.PlayerLevel(), 1);
    EXPECT_EQ(data.LeaderboardLeagueIndex(), -1);
    EXPECT_EQ(data.LeaderboardPosition(), 1);
    EXPECT_EQ(data.PowerUpgradeLevel(), 1);
    EXPECT_EQ(data.SpeedUpgradeLevel(), 1);
    EXPECT_EQ(data.IncomeUpgradeLevel(), 1);
    EXPECT_TRUE(data.SoundEnabled());
    EXPECT_TRUE(data.Vibration());
    EXPECT_FALSE(data.FirstLevelCompleted());
    EXPECT_FALSE(data.IsReachedSufficientCurrency());

    const std::vector<std::string> order = {"CurrencyAmount",
                                            "PlayerLevel",
                                            "FirstLevelCompleted",
                                            "Vibration",
                                            "SoundEnabled",
                                            "IsReachedSufficientCurrency",
                                            "LeaderboardLeagueTypeIndex",
                                            "LeaderboardPosition",
                                            "PowerUpgradeLevel",
                                            "SpeedUpgradeLevel",
                                            "IncomeUpgradeLevel"};
    // Fatal, because the loop below asks for a key at each of these positions.
    ASSERT_EQ(stats.Count(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(stats.KeyAt(i), order[i]);
        // Defaults are on the device as soon as initialization is done, without any setter or
        // explicit save.
        EXPECT_TRUE(Device()->HasKey(order[i])) << order[i];
    }
    // Two calls must give the same object, not a new dictionary each time.
    EXPECT_EQ(&PlayerData::Stats(), &PlayerData::Stats());
    EXPECT_EQ(PlayerData::Stats().Count(), order.size());
    EXPECT_EQ(PlayerData::TmpStats().Count(), 0u);
}

TEST_F(PlayerDataTest, WritesAreClampedToTheRecordsBounds) {
    data.SetCurrencyAmount(-50);
    EXPECT_EQ(data.CurrencyAmount(), 0);
    // Upgrade levels run from 1 to 20, so 25 becomes 20 and the 0 below becomes 1.
    data.SetPowerUpgradeLevel(25);
    EXPECT_EQ(data.PowerUpgradeLevel(), 20);
    data.SetIncomeUpgradeLevel(0);
    EXPECT_EQ(data.IncomeUpgradeLevel(), 1);
    // -1 is both the default and the lower bound, so -7 ends there and not at 0.
    data.SetLeaderboardLeagueIndex(-7);
    EXPECT_EQ(data.LeaderboardLeagueIndex(), -1);
}

TEST_F(PlayerDataTest, LeagueIndexIsStoredUnderItsOwnKeyAndSurvivesARestart) {
    data.SetLeaderboardLeagueIndex(2);
    data.SetCurrencyAmount(1500);
    data.SetFirstLevelCompleted(true);
    // Has to come before Reopen, since the values are read back from the device afterwards.
    PlayerStats::SaveDirtyStats();
    // The fallback 99 differs from the stored 2, so a missing key cannot pass unnoticed.
    EXPECT_EQ(Device()->GetInt(StatKeys::LeaderboardLeagueTypeIndex, 99), 2);
    EXPECT_FALSE(Device()->HasKey("LeaderboardLeagueIndex"));

    Reopen();
    // An empty dictionary stands for the restarted program: the values found below can only come
    // from the device.
    StatDictionary fresh;
    PlayerData::AddStats(fresh);
    PlayerStats::Initialize(fresh);
    EXPECT_EQ(data.LeaderboardLeagueIndex(), 2);
    EXPECT_EQ(data.CurrencyAmount(), 1500);
    EXPECT_TRUE(data.FirstLevelCompleted());
}

} // namespace
} // namespace stompix
