/*
 * Checks the limits on a fighter's health, power and speed. FighterData holds a definition that
 * can grow past those limits, and CharData clamps the numbers when it is built from them or when a
 * setter is called. Listeners to a health change get the clamped number.
 */
#include "fighters/CharData.h"

#include "fighters/FighterData.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using stompix::CharData;

TEST(CharData, EveryStatIsClampedToItsRange) {
    struct Case {
        int value, health, power, speed;
    };
    // 105 tells the ranges apart: health may go up to 200 and keeps it, while power and speed stop
    // at 100. The lower ends differ too, 0 for health and 10 for the others.
    const Case cases[] = {
        {250, 200, 100, 100}, {-5, 0, 10, 10}, {0, 0, 10, 10}, {105, 105, 100, 100}, {50, 50, 50, 50},
    };
    for (const Case& c : cases) {
        CharData data("F", nullptr);
        data.SetHealth(c.value);
        data.SetPower(c.value);
        data.SetSpeed(c.value);
        EXPECT_EQ(data.Health(), c.health) << c.value;
        EXPECT_EQ(data.Power(), c.power) << c.value;
        EXPECT_EQ(data.Speed(), c.speed) << c.value;
    }
}

TEST(CharData, ConstructorsClampAndDefault) {
    const CharData full("A", nullptr, 300, 5, 500);
    EXPECT_EQ(full.Health(), 200);
    EXPECT_EQ(full.Power(), 10);
    EXPECT_EQ(full.Speed(), 100);
    EXPECT_EQ(full.CreativeFactor, 1);
    const CharData plain("B", nullptr);
    EXPECT_EQ(plain.Health(), 100);
    EXPECT_EQ(plain.Power(), 25);
    EXPECT_EQ(plain.Speed(), 25);
    const CharData twoStats = CharData::WithPowerAndSpeed("C", nullptr, 40, 60);
    EXPECT_EQ(twoStats.Health(), 100);
    EXPECT_EQ(twoStats.Power(), 40);
    EXPECT_EQ(twoStats.Speed(), 60);
}

TEST(FighterData, AGrownFighterKeepsItsNameAndSaturatesHoweverManySteps) {
    const stompix::FighterData vox("BARON VOX", nullptr, 190, 12, 10);
    const stompix::FighterGrowth growth{5, 2, 3};
    // Two steps give health 190 + 2 * 5 = 200, power 12 + 2 * 2 = 16 and speed 10 + 2 * 3 = 16.
    const stompix::FighterData twice = vox.Grown(growth, 2);
    EXPECT_EQ(twice.Name(), "BARON VOX");
    EXPECT_EQ(twice.Health(), 200);
    EXPECT_EQ(twice.Power(), 16);
    EXPECT_EQ(twice.Speed(), 16);
    // 12 + 2 * most does not fit in an int, so growth has to stop at the largest int instead of
    // wrapping to a negative number.
    const int most = std::numeric_limits<int>::max();
    const stompix::FighterData far = vox.Grown(growth, most);
    EXPECT_EQ(far.Power(), most);
    const CharData stats(far.Name(), nullptr, far.Health(), far.Power(), far.Speed());
    EXPECT_EQ(stats.Health(), 200);
    EXPECT_EQ(stats.Power(), 100);
    EXPECT_EQ(stats.Speed(), 100);
}

TEST(CharData, HealthChangedCarriesTheStoredValueOnEveryAssignment) {
    CharData data("F", nullptr);
    std::vector<int> seen;
    data.HealthChanged.Subscribe([&](int h) { seen.push_back(h); });
    data.SetHealth(250);
    data.SetHealth(-5);
    data.SetHealth(0);
    // The second 0 shows that the event is raised even when the stored value stays the same.
    EXPECT_EQ(seen, (std::vector<int>{200, 0, 0}));
}

} // namespace
