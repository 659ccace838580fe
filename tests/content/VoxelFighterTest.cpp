// The authored voxel fighter on a real physics world: what the model holds, how the template is
// put together, and how the body stands, walks, takes a knock-back, dies and lies down.
#include "bodies/BodyBehaviour.h"
#include "bodies/BodyFixture.h"
#include "bodies/BodyPartBehaviour.h"
#include "bodies/VoxelBehaviour.h"
#include "combat/DamageSource.h"
#include "combat/WeaponBehaviour.h"
#include "combat/WeaponData.h"
#include "content/bodies/FighterLayers.h"
#include "content/bodies/VoxelFighterBuilder.h"
#include "content/bodies/VoxelFighterModel.h"
#include "fighters/CharData.h"
#include "fighters/HealthBarBehaviour.h"
#include "fighters/MovementBehaviour.h"
#include "fighters/ProximityDetector.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/Puppet.h"
#include "platform/scene/Renderers.h"
#include "platform/time/Random.h"

#include <map>
#include <set>

using namespace platform;
using namespace stompix;

namespace {

// Shared scene for the fighter tests: the loaded model, a ground plane and a fixed random seed, so
// that random choices repeat from run to run. Tests spawn fighters into it, release their
// connector where the body must move, and advance the world with Step, where 50 steps make one
// second.
class VoxelFighters : public testsupport::PhysicsTest {
protected:
    void SetUp() override {
        // LoadDefault reports a problem as text, so an empty string means success. A fatal failure
        // here also keeps the test body from running on an unloaded model.
        ASSERT_EQ(VoxelFighterModel::LoadDefault(model), "");
        Ground(30);
        Random::InitState(11);
    }

    // The root is placed before Build, so the parts are put together at their final spot. Without
    // `with`, the fighter gets 100 health and speed 50. `stat` is overwritten on each call and
    // refers to the last fighter spawned.
    VoxelFighter Spawn(const Vec3& at, const FighterLook& look = {},
                       std::shared_ptr<CharData> with = nullptr) {
        auto* root = GameObject::Create("Fighter");
        root->transform().SetPosition(at);
        VoxelFighter f = VoxelFighterBuilder::Build(*root, model, look);
        stat = with ? with : std::make_shared<CharData>("F", nullptr, 100, 25, 50);
        f.body->Initialize(stat);
        return f;
    }

    static float HeadHeight(const VoxelFighter& f) { return f.body->Head()->Position().y; }
    static float HipsHeight(const VoxelFighter& f) { return f.body->RagDoll()->Position().y; }
    /// Head straight above the hips (within `tolerance` metres horizontally).
    static bool Upright(const VoxelFighter& f, float tolerance = 0.15f) {
        // Both conditions are needed: the height rules out a body lying flat, and the x/z distance
        // rules out one that leans.
        const Vec3 d = f.body->Head()->Position() - f.body->RagDoll()->Position();
        return d.y > 0.5f && glm::length(Vec2(d.x, d.z)) < tolerance;
    }

    VoxelFighterModel model;
    std::shared_ptr<CharData> stat;
};

TEST_F(VoxelFighters, TheModelDressesSixPartsInAtLeastThreeHundredVoxels) {
    EXPECT_GE(model.VoxelCount(), 300);
    VoxelFighter f = Spawn({0, 0, 0});
    const auto& parts = f.body->BodyParts();
    std::set<BodyPart> types;
    size_t voxels = 0;
    for (const auto& part : parts) {
        types.insert(part->Type());
        EXPECT_FALSE(part->VoxelGroups().empty());
        // Starts at 1 to compare neighbours. Orders must rise strictly within a part, so two
        // groups with the same order fail.
        for (size_t g = 1; g < part->VoxelGroups().size(); ++g) {
            EXPECT_LT(part->VoxelGroups()[g - 1]->Order(), part->VoxelGroups()[g]->Order());
        }
        voxels += part->Voxels().size();
    }
    EXPECT_EQ(types.size(), 6u);
    EXPECT_EQ(voxels, f.body->Voxels().size()); // every voxel belongs to exactly one part
    EXPECT_EQ(int(voxels), model.VoxelCount());

    // The chest keeps a core that cannot be knocked out (the torso goes only through its waist);
    // every other voxel can.
    int indestructible = 0;
    for (const auto& v : f.body->Voxels()) {
        if (!v->IsDestructible()) {
            ++indestructible;
            EXPECT_EQ(f.body->GetPart(v.Get())->Type(), BodyPart::Body);
        }
    }
    EXPECT_GT(indestructible, 0);

    // Fists and feet hit; the mounted weapons are hidden and carry their own hitting surfaces.
    std::map<std::string, float> power;
    // Passing true includes inactive objects; the mounted weapons are inactive and would otherwise
    // be left out.
    for (DamageSource* s : f.root->GetComponentsInChildren<DamageSource>(true)) {
        power[s->gameObject().name()] = s->Power();
    }
    for (const char* limb : {"LeftFist", "RightFist", "LeftFoot", "RightFoot"}) {
        // operator[] inserts 0 for a name that was not found, so a missing limb fails here just
        // like one without power.
        EXPECT_GT(power[limb], 0) << limb;
    }
    // Three weapons and, further down, a set of three different types together mean that each type
    // is mounted once.
    ASSERT_EQ(f.body->Weapons().size(), 3u);
    std::set<WeaponType> weaponTypes;
    for (const auto& w : f.body->Weapons()) {
        EXPECT_FALSE(w->gameObject().ActiveSelf());
        EXPECT_NE(w->gameObject().GetComponentInChildren<DamageSource>(true), nullptr);
        weaponTypes.insert(w->GetWeaponData()->GetWeaponType());
    }
    EXPECT_EQ(weaponTypes, (std::set<WeaponType>{WeaponType::Bat, WeaponType::Knife, WeaponType::Sword}));
    EXPECT_GT(f.detector->Range(), 0.5f);
    EXPECT_NE(f.healthBar->Content(), nullptr);
    EXPECT_NE(f.puppetConnector->GetComponent<ConfigurableJoint>(), nullptr);
}

// A helmet keeps the head on: hits knock off every cube they can, and the head still stands with
// its core, shown in the helmet's colour; the same hits take a bare head, and every part with it.
TEST_F(VoxelFighters, AHelmetKeepsTheHeadOnWhateverItsCubesLose) {
    FighterLook helmet;
    helmet.armour = {BodyPart::Head};
    helmet.colors["armour"] = Color(0.9f, 0.1f, 0.8f, 1);
    auto* fist = GameObject::Create("Fist")->AddComponent<DamageSource>();
    for (bool armoured : {false, true}) {
        VoxelFighter f = Spawn({armoured ? 2.0f : -2.0f, 0, 0}, armoured ? helmet : FighterLook{});
        BodyPartBehaviour* head = nullptr;
        for (const auto& part : f.body->BodyParts()) {
            head = part->Type() == BodyPart::Head ? part.Get() : head;
        }
        ASSERT_NE(head, nullptr);
        int helmetColoured = 0;
        for (const auto& v : head->Voxels()) {
            const Color c = v->GetComponent<CubeRenderer>()->GetColor();
            helmetColoured += c == helmet.colors["armour"] ? 1 : 0;
        }
        EXPECT_EQ(helmetColoured > 0, armoured);
        for (const auto& v : head->Voxels()) {
            v->GetHit(HitData(fist, v.Get(), Vec3(1, 0, 0)));
        }
        for (const auto& part : f.body->BodyParts()) {
            EXPECT_EQ(part->Active(), armoured) << int(part->Type());
        }
        for (const auto& group : head->VoxelGroups()) {
            EXPECT_EQ(group->IsActive(), armoured);
        }
    }
}

// The mover keeps facing +x whichever way the fighter looks; only the body's root turns. Walking
// directions are therefore given in arena terms, and a negative x means left for both fighters.
TEST_F(VoxelFighters, MoversFaceAlongTheArenaAndBodiesFaceTheirOpponents) {
    VoxelFighter player = Spawn({-3, 0, 0});
    FighterLook left;
    left.facesLeft = true;
    VoxelFighter enemy = Spawn({3, 0, 0}, left);
    for (const VoxelFighter* f : {&player, &enemy}) {
        EXPECT_NEAR(f->body->Mover()->Forward().x, 1, 1e-5f);
    }
    EXPECT_NEAR(player.body->Root()->Forward().x, 1, 1e-5f);
    EXPECT_NEAR(enemy.body->Root()->Forward().x, -1, 1e-5f);
    // The detector looks where the body looks.
    EXPECT_NEAR(enemy.detector->transform().Forward().x, -1, 1e-5f);
    // The enemy's walk in direction -0.8 brings it towards the player.
    enemy.puppetConnector->SetIsKinematic(false);
    // At speed 50 a full push covers five metres a second, so 0.8 covers about four: from x = 3 to
    // about -1, well past the 1.5 checked below and still short of the player at -3.
    enemy.body->Move(Vec2(-0.8f, 0));
    Step(50);
    EXPECT_LT(enemy.body->RagDoll()->Position().x, 1.5f);
    EXPECT_TRUE(Upright(enemy));
}

TEST_F(VoxelFighters, VoxelsRideOnTheirBonesAsKinematicShapes) {
    VoxelFighter f = Spawn({0, 0, 0});
    Step();
    for (const auto& v : f.body->Voxels()) {
        // Fatal, so the first voxel that is not riding ends the test instead of reporting the same
        // failure for hundreds of them.
        ASSERT_TRUE(v->Rigidbody()->IsRiding());
    }
    // One kinematic voxel shape per bone, not one body per voxel.
    EXPECT_LE(World().RiderGroupCount(), 11);
}

TEST_F(VoxelFighters, StandsWalksAndRecoversFromAKnockBack) {
    VoxelFighter f = Spawn({0, 0, 0});
    // A kinematic body ignores forces and joints; the connector has to be dynamic before it can
    // take part in the simulation.
    f.puppetConnector->SetIsKinematic(false);
    Step(100);
    EXPECT_TRUE(Upright(f, 0.05f));
    // Measured after two seconds of settling, as the baseline that the height after the knock-back
    // is compared with.
    const float standing = HeadHeight(f);
    EXPECT_GT(standing, 1.4f);

    f.body->Move(Vec2(1, 0));
    Step(50); // one second at speed 50: five metres
    // The body is pulled along behind the mover rather than placed on it, so the hips may trail by
    // up to 0.3 m.
    EXPECT_NEAR(f.body->RagDoll()->Position().x, f.body->Mover()->Position().x, 0.3f);
    EXPECT_GT(f.body->RagDoll()->Position().x, 4.0f);
    EXPECT_TRUE(Upright(f));
    f.body->Stop();
    // Lets the walk die down, so that the distance measured next comes from the knock-back and not
    // from leftover speed.
    Step(50);

    // VelocityChange ignores mass: the hips gain KnockBackSpeed directly, towards -x, whatever
    // they weigh.
    f.body->RagDoll()->AddForce(Vec3(-BodyBehaviour::KnockBackSpeed, 0, 0), ForceMode::VelocityChange);
    Step(5);
    EXPECT_LT(f.body->RagDoll()->Position().x, f.body->Mover()->Position().x - 0.15f); // it did fly
    // Together with the five steps above this gives the fighter one second to get back over its
    // feet.
    Step(45);
    EXPECT_TRUE(Upright(f));
    EXPECT_NEAR(HeadHeight(f), standing, 0.05f);
}

TEST_F(VoxelFighters, ADeadFighterFallsAndLiesDownDespiteTheBalanceForce) {
    // Runs the fall in mirror image, each fighter being thrown backwards. The first one stays in
    // the scene, so the second spawns eight metres away where the fallen body cannot prop it up.
    for (bool facesLeft : {false, true}) {
        FighterLook look;
        look.facesLeft = facesLeft;
        VoxelFighter f = Spawn({facesLeft ? 4.0f : -4.0f, 0, 0}, look);
        // Pins the force the fall has to overcome; with a weaker one the test would prove less
        // than its name says.
        ASSERT_FLOAT_EQ(f.body->BalanceForce(), 500);
        f.puppetConnector->SetIsKinematic(false);
        Step(50);
        // The killing blow knocks the body back, then it dies.
        f.body->RagDoll()->AddForce(Vec3(facesLeft ? 10.0f : -10.0f, 0, 0), ForceMode::VelocityChange);
        f.body->Kill();
        f.puppetConnector->gameObject().SetActive(false); // what the controller does on death
        EXPECT_FALSE(f.puppet->IsAlive());
        Step(30);
        // The hips must be down after 30 steps, while the head gets 50 more. The hips are then
        // checked again, so a body that rises after its fall fails.
        EXPECT_LT(HipsHeight(f), 0.3f);
        Step(50);
        EXPECT_LT(HeadHeight(f), 0.4f);
        EXPECT_LT(HipsHeight(f), 0.3f);
    }
}

} // namespace

namespace {

// The detector's own range decides which result is expected at each distance: a target inside it
// must be hit repeatedly, one outside it not at all. A change to the range or to the limbs' reach
// that breaks this match shows up here.
TEST_F(VoxelFighters, AttacksLandWithinTheDetectorsReachAndNotBeyond) {
    GameObject::Create("Time")->AddComponent<TimeBehaviour>()->SetSlowDownActive(false);
    for (float distance : {0.9f, 2.0f}) {
        auto bStat = std::make_shared<CharData>("B", nullptr, 200, 25, 25);
        FighterLook left;
        left.facesLeft = true;
        VoxelFighter b = Spawn({distance / 2, 0, 0}, left, bStat);
        // The attacker has to be spawned last: Spawn leaves its data in `stat`, which is handed to
        // the owner below. In the other order the owner would get the target's data.
        VoxelFighter a = Spawn({-distance / 2, 0, 0});
        auto* owner = a.root->AddComponent<testsupport::TestFighter>();
        owner->Set(a.body, stat);
        // Fists, feet and hidden weapons alike are told who wields them, before the first swing.
        for (DamageSource* s : a.root->GetComponentsInChildren<DamageSource>(true)) {
            s->SetOwner(owner);
        }
        a.puppetConnector->SetIsKinematic(false);
        b.puppetConnector->SetIsKinematic(false);
        int hits = 0;
        // The callback refers to this round's counter, which lives no longer than the loop body;
        // the target it is attached to is destroyed at the end of the same round.
        b.body->Hit.Subscribe([&](const HitData&) { ++hits; });
        Step(25);
        a.body->ToggleAttacking(true);
        Step(250); // five seconds of swings
        a.body->ToggleAttacking(false);
        if (distance < a.detector->Range()) {
            EXPECT_GE(hits, 3) << distance;
            EXPECT_LT(bStat->Health(), 200);
        } else {
            EXPECT_EQ(hits, 0) << distance;
        }
        // Checked right after the attack stops, with no steps to settle, hence twice the usual
        // tolerance.
        EXPECT_TRUE(Upright(a, 0.3f));
        // Both fighters have to go before the next distance is tried, or the old bodies would
        // stand between the new ones. The step lets the removal take effect.
        GameObject::Destroy(a.root);
        GameObject::Destroy(b.root);
        Step();
    }
}

} // namespace
