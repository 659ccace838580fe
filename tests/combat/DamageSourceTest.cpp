#include "bodies/BodyFixture.h"
#include "combat/WeaponBehaviour.h"
#include "combat/WeaponData.h"
#include "flow/SpawnPointData.h"
#include "platform/physics/BoxCollider.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using namespace stompix;

class DamageSourceTest : public testsupport::BodyTest {
protected:
    void SetUp() override {
        BodyTest::SetUp();
        target = MakeFighter({2, 1, 0}, 200, 25,
                             [&](Transform& hips) { part = AddPart(hips, BodyPart::Body, {6}); });
        attacker = MakeFighter({0, 1, 0}, 100, 10);
        target.body->Initialize(target.stat);
        attacker.body->Initialize(attacker.stat);
        for (VoxelBehaviour* v : part->gameObject().GetComponentsInChildren<VoxelBehaviour>()) {
            // Hits knock random voxels off; these stay, so every contact can be seen.
            v->SetDestructible(false);
            v->Hit.Subscribe([this, v](const HitData& h) {
                ++touches[v];
                last = h;
            });
            voxels.push_back(v);
        }
        second = GameObject::Create("Foot", &attacker.ragdoll->transform())->AddComponent<DamageSource>();
        second->SetOwner(attacker.controller);
    }
    void Touch(DamageSource* source, VoxelBehaviour* voxel) {
        source->OnTriggerEnter(*voxel->GetComponent<Collider>());
    }
    Fighter target, attacker;
    BodyPartBehaviour* part = nullptr;
    DamageSource* second = nullptr;
    std::vector<VoxelBehaviour*> voxels;
    std::map<VoxelBehaviour*, int> touches;
    HitData last{nullptr, nullptr, Vec3(0)};
};

TEST_F(DamageSourceTest, TouchingWhileNotAttackingDoesNothingAndTheVoxelStaysHittable) {
    Touch(attacker.source, voxels[0]);
    EXPECT_EQ(touches[voxels[0]], 0);
    EXPECT_FALSE(attacker.source->HasHit(voxels[0]));
    attacker.body->ToggleAttacking(true);
    Touch(attacker.source, voxels[0]);
    EXPECT_EQ(touches[voxels[0]], 1);
}

TEST_F(DamageSourceTest, ASourceStrikesAVoxelOnceAnotherSourceOfTheSameOwnerAgain) {
    attacker.body->ToggleAttacking(true);
    Touch(attacker.source, voxels[1]);
    Touch(attacker.source, voxels[1]);
    EXPECT_EQ(touches[voxels[1]], 1);
    Touch(second, voxels[1]);
    EXPECT_EQ(touches[voxels[1]], 2);
    EXPECT_EQ(last.Source(), second);
    EXPECT_TRUE(attacker.source->HasHit(voxels[1]));
    EXPECT_EQ(last.Voxel(), voxels[1]);
    // From the voxel towards the source.
    const Vec3 expected = glm::normalize(second->transform().Position() - voxels[1]->transform().Position());
    EXPECT_NEAR(glm::length(last.HitDirection() - expected), 0.0f, 1e-4f);
}

TEST_F(DamageSourceTest, TouchesRefusedInTheCoolDownLeaveTheVoxelsInReachToStrike) {
    // A fist that can reach only these six voxels, touching each of them once a round. Were a
    // touch during the cool-down of the round's first hit to use its voxel up, the first round
    // would leave the fist nothing it could ever strike again: a fight that cannot end.
    attacker.body->ToggleAttacking(true);
    for (int round = 0; round < 3; ++round) {
        for (VoxelBehaviour* v : voxels) {
            Touch(attacker.source, v);
        }
        engine.Advance(BodyBehaviour::HitCoolDown + 0.05f, 0.05f);
    }
    EXPECT_EQ(target.body->AcceptedHits(), 3);
    EXPECT_EQ(target.stat->Health(), 200 - 3 * 10 * 2);
    // Only the voxel of each accepted hit is used up.
    int used = 0;
    for (VoxelBehaviour* v : voxels) {
        used += attacker.source->HasHit(v) ? 1 : 0;
    }
    EXPECT_EQ(used, 3);
    EXPECT_TRUE(attacker.source->HasHit(voxels[0]));
    EXPECT_TRUE(attacker.source->HasHit(voxels[1]));
}

TEST_F(DamageSourceTest, EachSwingMayStrikeWhatTheLastOneStruck) {
    // A limb that can reach only the same few voxels, two fighters pressed against a wall: were
    // they used up for good, the limb would run out of voxels it may strike.
    BodyPartBehaviour* arm = nullptr;
    Fighter striker = MakeFighter({0, 1, 5}, 100, 10,
                                  [&](Transform& hips) { arm = AddPart(hips, BodyPart::RightArm, {2}); });
    striker.body->Initialize(striker.stat);
    DamageSource* limb = arm->DamageSources().front().Get();
    limb->SetOwner(striker.controller);
    striker.body->ToggleAttacking(true); // the first swing
    Touch(limb, voxels[0]);
    EXPECT_TRUE(limb->HasHit(voxels[0]));
    engine.Advance(0.6f, 0.05f); // the cool-down is over, the swing may not be
    Touch(limb, voxels[0]);
    engine.Advance(2.0f, 0.05f); // a swing comes every 0.5 to 2 game seconds
    EXPECT_FALSE(limb->HasHit(voxels[0]));
    Touch(limb, voxels[0]);
    EXPECT_GE(target.body->AcceptedHits(), 2);
}

TEST_F(DamageSourceTest, NoOwnerOrDisposedMeansNoHits) {
    attacker.body->ToggleAttacking(true);
    second->SetOwner(nullptr);
    Touch(second, voxels[2]);
    attacker.source->Dispose();
    Touch(attacker.source, voxels[2]);
    EXPECT_EQ(touches[voxels[2]], 0);
    attacker.source->Initialize();
    Touch(attacker.source, voxels[2]);
    EXPECT_EQ(touches[voxels[2]], 1);
}

TEST_F(DamageSourceTest, APickedWeaponServesForOneLandedHit) {
    auto* mount = GameObject::Create("Bat", &attacker.ragdoll->transform());
    auto* weapon = mount->AddComponent<WeaponBehaviour>();
    weapon->SetWeaponData(std::make_shared<WeaponData>("Bat", WeaponType::Bat, 30, 50));
    mount->SetActive(false);
    attacker.body->AddWeapon(weapon);
    attacker.body->WeaponPicked(weapon->GetWeaponData());
    EXPECT_EQ(attacker.body->WeaponPower(), 30);
    attacker.body->ToggleAttacking(true);
    Touch(attacker.source, voxels[3]);
    EXPECT_EQ(attacker.body->WeaponPower(), 0);
    EXPECT_FALSE(mount->ActiveSelf());
    // The hit that landed carried the weapon's damage: 10 x 2 + 30.
    EXPECT_EQ(target.stat->Health(), 200 - 50);
}

TEST_F(DamageSourceTest, APickupGoesToABodyThatMayPickAndFreesItsSpawnPoint) {
    auto* point = GameObject::Create("Point")->AddComponent<SpawnPointData>();
    point->HasItem = true;
    auto* pickup = GameObject::Create("Pickup", &point->transform())->AddComponent<WeaponBehaviour>();
    pickup->SetWeaponData(std::make_shared<WeaponData>("Bat", WeaponType::Bat, 30, 50));
    auto* mount = GameObject::Create("BatMount", &attacker.ragdoll->transform());
    auto* mounted = mount->AddComponent<WeaponBehaviour>();
    mounted->SetWeaponData(pickup->GetWeaponData());
    mount->SetActive(false);
    attacker.body->AddWeapon(mounted);
    pickup->PickWeapon(attacker.body);
    EXPECT_FALSE(point->HasItem);
    EXPECT_EQ(attacker.body->HeldWeapon(), pickup->GetWeaponData());
    EXPECT_TRUE(mount->ActiveSelf());
}

TEST_F(DamageSourceTest, APickupLetsABodyThatCannotPickWeaponsThrough) {
    // A fighter without its right arm may not pick weapons; a pickup lying in its way must not
    // hold it up for the rest of the fight.
    BodyPartBehaviour* arm = nullptr;
    Fighter walker = MakeFighter({-2, 1, 5}, 100, 10,
                                 [&](Transform& hips) { arm = AddPart(hips, BodyPart::RightArm, {2}); });
    walker.body->Initialize(walker.stat);
    arm->Destruct();
    ASSERT_FALSE(walker.body->CanPickWeapon());
    auto* point = GameObject::Create("Point")->AddComponent<SpawnPointData>();
    point->transform().SetPosition({-1, 1, 5});
    point->HasItem = true;
    auto* pickup = GameObject::Create("Pickup", &point->transform())->AddComponent<WeaponBehaviour>();
    pickup->SetWeaponData(std::make_shared<WeaponData>("Bat", WeaponType::Bat, 30, 50));
    pickup->gameObject().AddComponent<BoxCollider>()->SetSize({0.3f, 0.4f, 0.6f});
    for (int i = 0; i < 50; ++i) { // walking on, as its puppet carries it after its mover
        walker.ragdoll->SetVelocity({2, 0, 0});
        Step();
    }
    EXPECT_GT(walker.ragdoll->Position().x, -0.5f);
    // The pickup stays where it lay, for the other fighter.
    EXPECT_TRUE(pickup->gameObject().ActiveSelf());
    EXPECT_TRUE(point->HasItem);
}

} // namespace
