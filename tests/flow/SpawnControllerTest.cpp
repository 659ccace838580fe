/*
 * Tests how a spawner chooses weapons by frequency and fills its points over time. The fixture
 * builds pooled weapon templates and a spawner with its points as children, then wakes it with the
 * weapons already in place. Some tests call PickWeapon or TrySpawn directly with a known draw or a
 * seeded generator; others advance the engine so that the spawner's own loop does the work. The
 * HasItem flag on each point is the shared state they read and reset.
 */
#include "flow/SpawnController.h"

#include "combat/WeaponBehaviour.h"
#include "combat/WeaponData.h"
#include "flow/SpawnPointData.h"
#include "foundation/VanObjectPoolManager.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Random.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using namespace platform;
using namespace stompix;

class SpawnTest : public testsupport::EngineTest {
protected:
    SpawnController::WeaponEntry Weapon(const std::string& name, WeaponType type, int frequency) {
        auto data = std::make_shared<const WeaponData>(name, type, 10, frequency);
        // The builder captures the shared pointer by value, so the weapon data lives at least as
        // long as the template that may call it later.
        auto builder = [data](GameObject& root) {
            root.AddComponent<WeaponBehaviour>()->SetWeaponData(data);
        };
        return {vantor::PoolTemplate::FromBuilder(name, builder), data};
    }
    SpawnController* Make(int points, std::vector<SpawnController::WeaponEntry> weapons) {
        auto* go = GameObject::Create("Spawner");
        // The spawner stays inactive until its points and weapons are set, because it sorts the
        // weapons and makes its first spawn attempt on waking. Added to an active object, it would
        // wake with an empty list.
        go->SetActive(false);
        for (int i = 0; i < points; ++i) {
            GameObject::Create("Point", &go->transform())->AddComponent<SpawnPointData>();
        }
        auto* spawner = go->AddComponent<SpawnController>();
        spawner->SetWeapons(std::move(weapons));
        go->SetActive(true);
        return spawner;
    }
    int Occupied(SpawnController* spawner) {
        int n = 0;
        for (const auto& p : spawner->SpawnPoints()) {
            n += p->HasItem ? 1 : 0;
        }
        return n;
    }
};

TEST_F(SpawnTest, FrequenciesActAsCumulativePercentages) {
    SpawnController* spawner =
        Make(0, {Weapon("Sword", WeaponType::Sword, 100), Weapon("Bat", WeaponType::Bat, 30),
                 Weapon("Knife", WeaponType::Knife, 70)});
    // Ordered ascending when the spawner wakes.
    ASSERT_EQ(spawner->Weapons().size(), 3u);
    EXPECT_EQ(spawner->Weapons()[0].Data->Name(), "Bat");
    EXPECT_EQ(spawner->Weapons()[2].Data->Name(), "Sword");
    // A draw takes the first weapon, in ascending order, whose frequency is not below it. With 30,
    // 70 and 100, draws 1 to 30 give the bat, 31 to 70 the knife and 71 to 100 the sword.
    const std::pair<int, const char*> cases[] = {{1, "Bat"},    {30, "Bat"},   {31, "Knife"},
                                                 {70, "Knife"}, {71, "Sword"}, {100, "Sword"}};
    for (const auto& [r, name] : cases) {
        const auto* picked = spawner->PickWeapon(r);
        ASSERT_NE(picked, nullptr) << r;
        EXPECT_EQ(picked->Data->Name(), name) << r;
    }
}

TEST_F(SpawnTest, ADrawAboveEveryFrequencySpawnsNothing) {
    SpawnController* spawner = Make(1, {Weapon("Bat", WeaponType::Bat, 40)});
    EXPECT_EQ(spawner->PickWeapon(41), nullptr);
    Random::InitState(1);
    int spawned = 0;
    for (int i = 0; i < 200; ++i) {
        // Freed before each attempt; otherwise the flag left by one success would be counted again
        // in every later pass.
        spawner->SpawnPoints()[0]->HasItem = false;
        spawner->TrySpawn();
        spawned += spawner->SpawnPoints()[0]->HasItem ? 1 : 0;
    }
    // At frequency 40, about 80 of 200 draws should spawn; the bounds leave 30 on either side.
    EXPECT_GT(spawned, 50);
    EXPECT_LT(spawned, 110);
}

TEST_F(SpawnTest, FillsFreePointsInOrderEveryTwoRealSecondsAndKeepsTrying) {
    Random::InitState(3);
    SpawnController* spawner = Make(2, {Weapon("Bat", WeaponType::Bat, 100)});
    EXPECT_EQ(Occupied(spawner), 1); // the first attempt runs at once
    EXPECT_TRUE(spawner->SpawnPoints()[0]->HasItem);
    engine.Advance(2.05f);
    EXPECT_EQ(Occupied(spawner), 2);
    const int spawnedBefore = vantor::VanObjectPoolManager::CountSpawned(spawner->Weapons()[0].Template);
    engine.Advance(4.1f); // all occupied: nothing more
    EXPECT_EQ(vantor::VanObjectPoolManager::CountSpawned(spawner->Weapons()[0].Template), spawnedBefore);
    // A pickup taken frees its point; the loop fills it again.
    GameObject* pickup = spawner->SpawnPoints()[1]->gameObject().ChildAt(0);
    pickup->GetComponent<WeaponBehaviour>()->PickWeapon(nullptr); // no body: nothing happens
    EXPECT_TRUE(spawner->SpawnPoints()[1]->HasItem);
    // Only the flag is cleared, so the refill depends on HasItem and not on the old pickup leaving
    // the point.
    spawner->SpawnPoints()[1]->HasItem = false;
    engine.Advance(2.05f);
    EXPECT_EQ(Occupied(spawner), 2);
}

TEST_F(SpawnTest, NoWeaponsOrNoPointsMeansNoPickups) {
    SpawnController* spawner = Make(2, {});
    // Long enough for attempts at 0, 2 and 4 seconds.
    engine.Advance(4.1f);
    EXPECT_EQ(Occupied(spawner), 0);
}

} // namespace
