// The body: hit cool-down on real time, damage and death, knock-back, voxel passes, part losses
// and what they take with them, weapons, steering and the forces on the ragdoll root.
#include "BodyFixture.h"
#include "bodies/animation/AnimationBehaviour.h"
#include "combat/WeaponBehaviour.h"
#include "combat/WeaponData.h"
#include "fighters/MovementBehaviour.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Puppet.h"
#include "platform/time/Time.h"

#include <map>

using namespace platform;
using namespace stompix;
using testsupport::BodyTest;

namespace {

/// An attack that only counts how it is driven.
class CountingAnimation : public BaseAnimation {
public:
    explicit CountingAnimation(AnimationType type) { SetAnimationType(type); }
    void Play() override { ++plays; }
    // Stop is left uncounted: the tests read how often a swing starts and how often it is put
    // back.
    void Stop() override {}
    void Reset() override { ++resets; }
    int plays = 0;
    int resets = 0;
};

// The order counts: MakeTarget adds the parts in it, and the hierarchy test expects BodyParts() to
// give them back in it.
const std::vector<BodyPart> kAllParts = {BodyPart::Body,     BodyPart::Head,    BodyPart::LeftArm,
                                         BodyPart::RightArm, BodyPart::LeftLeg, BodyPart::RightLeg};

// Sets up an attacker at x = -2 and a full target at the origin, so away from the attacker means
// +x. The tests hand hits straight to the target's GetHit, which is why the attacker needs neither
// parts nor a running attack, and they read the outcome from voxels, stats and the two logs,
// events and lost.
class Bodies : public BodyTest {
protected:
    void SetUp() override {
        BodyTest::SetUp();
        attacker = MakeFighter({-2, 1, 0});
        MakeTarget();
        Step();
    }

    // Can be called again within a test: parts, target and punch are replaced, while events and
    // lost go on collecting across targets.
    void MakeTarget() {
        parts.clear();
        target = MakeFighter({0, 1, 0}, 100, 25, [this](Transform& hips) {
            for (BodyPart type : kAllParts) {
                // Two groups of 20 make 40 voxels a part, more than the 36 one hit may take (four
                // passes of nine), so a hit cannot run short.
                parts[type] = AddPart(hips, type, {20, 20});
            }
        });
        for (BodyPart type :
             {BodyPart::Head, BodyPart::LeftArm, BodyPart::RightArm, BodyPart::LeftLeg, BodyPart::RightLeg}) {
            parts[type]->AddConnectedBody(parts[BodyPart::Body]);
        }
        auto* mover = GameObject::Create("Mover", &target.body->transform());
        mover->transform().SetRotation(math::Euler(0, 90, 0)); // forward is +x
        mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
        target.body->SetMover(&mover->transform());
        // Tests address these by position: Weapons()[0] is the bat, [1] the sword. There is no
        // knife, which the test for an unmatched weapon relies on. Both start hidden, so a shown
        // mount proves that picking showed it.
        for (auto [name, type] : {std::pair{"Bat", WeaponType::Bat}, std::pair{"Sword", WeaponType::Sword}}) {
            auto* w = GameObject::Create(name, &target.ragdoll->transform());
            auto* weapon = w->AddComponent<WeaponBehaviour>();
            weapon->SetWeaponData(std::make_shared<WeaponData>(name, type, 5, 50));
            w->SetActive(false);
            target.body->AddWeapon(weapon);
        }
        punch = std::make_shared<CountingAnimation>(AnimationType::RightPunch);
        target.body->GetAnimationBehaviour().AddAnimation(punch);
        // Comes after the parts, weapons and punch are in place. A test that adds a part or a
        // puppet later calls it again to have it taken in.
        target.body->Initialize(target.stat);
        target.body->Hit.Subscribe([this](const HitData&) { events.push_back("Hit"); });
        target.body->Died.Subscribe([this] { events.push_back("Died"); });
        target.body->BodyPartDestructed.Subscribe([this](BodyPartBehaviour* p) { ++lost[p]; });
    }

    int KnockedOff() const {
        int n = 0;
        for (const auto& v : target.body->Voxels()) {
            n += v->IsActive() ? 0 : 1;
        }
        return n;
    }
    bool WeaponShown(size_t i) const { return target.body->Weapons()[i]->gameObject().ActiveSelf(); }

    Fighter attacker;
    Fighter target;
    std::map<BodyPart, BodyPartBehaviour*> parts;
    std::vector<std::string> events;
    std::map<BodyPartBehaviour*, int> lost;
    std::shared_ptr<CountingAnimation> punch;
};

TEST_F(Bodies, CollectsEnabledPartsInHierarchyOrderAndIgnoresItsOwnCollisions) {
    // A seventh part, switched off under the same root. Were it collected, the size check below
    // would find 7 instead of 6.
    auto* extra = AddPart(target.ragdoll->transform(), BodyPart::Head, {1});
    extra->SetIsEnabled(false);
    target.body->Initialize(target.stat);
    ASSERT_EQ(target.body->BodyParts().size(), kAllParts.size());
    for (size_t i = 0; i < kAllParts.size(); ++i) {
        EXPECT_EQ(target.body->BodyParts()[i]->Type(), kAllParts[i]);
    }
    Collider* hips = target.ragdoll->GetComponent<Collider>();
    Collider* voxel = target.body->Voxels()[0]->GetComponent<Collider>();
    EXPECT_TRUE(Physics::GetIgnoreCollision(*hips, *voxel));
    EXPECT_FALSE(Physics::GetIgnoreCollision(*voxel, *attacker.ragdoll->GetComponent<Collider>()));
}

TEST_F(Bodies, HitsWithinHalfARealSecondOfAnAcceptedHitChangeNothingEvenInSlowMotion) {
    // One hit costs 25 x 2 = 50 here, so 200 lets the target live through both accepted hits and
    // keeps Died out of events.
    target.stat->SetHealth(200);
    target.body->GetHit(HitFrom(attacker));
    const int knocked = KnockedOff();
    const int health = target.stat->Health();
    EXPECT_FALSE(target.body->CanTakeHit());

    Time::SetTimeScale(0.05f);
    // 0.45 real seconds at scale 0.05 are only 0.0225 game seconds. The hit is refused here on
    // either clock; the later check at 0.55 real seconds tells them apart, since game time would
    // then have reached just 0.0275.
    engine.Advance(0.45f, 0.05f);
    target.body->GetHit(HitFrom(attacker));
    EXPECT_EQ(KnockedOff(), knocked);
    EXPECT_EQ(target.stat->Health(), health);
    EXPECT_EQ(events, std::vector<std::string>{"Hit"});

    engine.Advance(0.1f, 0.05f);
    Time::SetTimeScale(1);
    EXPECT_TRUE(target.body->CanTakeHit());
    target.body->GetHit(HitFrom(attacker));
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(Bodies, DamageIsStrengthTimesTruncatedSourcePowerTimesFactorPlusTheWeapon) {
    struct Case {
        float sourcePower;
        int creativeFactor;
        bool weapon;
        int expected;
    };
    // With strength 25: 2.9 is cut to 2, giving 25 x 2 x 1 = 50; then 25 x 1 x 1 + 7 = 32; then 25
    // x 3 x 0 + 7 = 7, which shows that the factor does not scale the weapon's share.
    for (const Case& c : {Case{2.9f, 1, false, 50}, Case{1.0f, 1, true, 32}, Case{3.0f, 0, true, 7}}) {
        attacker.source->SetPower(c.sourcePower);
        attacker.stat->CreativeFactor = c.creativeFactor;
        attacker.body->DropWeapon();
        if (c.weapon) {
            auto* w = GameObject::Create("Knife", &attacker.ragdoll->transform());
            auto* weapon = w->AddComponent<WeaponBehaviour>();
            weapon->SetWeaponData(std::make_shared<WeaponData>("Knife", WeaponType::Knife, 7, 20));
            attacker.body->AddWeapon(weapon);
            attacker.body->WeaponPicked(weapon->GetWeaponData());
            ASSERT_EQ(attacker.body->WeaponPower(), 7);
        }
        target.stat->SetHealth(200);
        target.body->GetHit(HitFrom(attacker));
        EXPECT_EQ(200 - target.stat->Health(), c.expected) << c.sourcePower << " " << c.creativeFactor;
        // Outlasts the half-second cool-down; otherwise the next case's hit would be refused and
        // its damage read as 0.
        engine.Advance(0.6f, 0.05f);
    }
}

TEST_F(Bodies, OverkillLeavesHealthAtZeroRaisesHitThenDiesOnce) {
    target.stat->SetHealth(30);
    std::vector<int> healthSeen;
    target.stat->HealthChanged.Subscribe([&](int h) { healthSeen.push_back(h); });
    target.body->GetHit(HitFrom(attacker));
    EXPECT_EQ(target.stat->Health(), 0);
    EXPECT_FALSE(target.body->IsAlive());
    EXPECT_EQ(events, (std::vector<std::string>{"Hit", "Died"}));
    EXPECT_EQ(healthSeen, (std::vector<int>{0, 0})); // the damage, then Kill's own assignment

    engine.Advance(0.6f, 0.05f);
    const int before = KnockedOff();
    target.body->GetHit(HitFrom(attacker)); // a dead body still takes hits
    // Killing a dead body again adds no second Died, while the hit just before still adds its Hit
    // and knocks voxels off.
    target.body->Kill();
    EXPECT_EQ(events, (std::vector<std::string>{"Hit", "Died", "Hit"}));
    EXPECT_GT(KnockedOff(), before);
}

TEST_F(Bodies, HitKnocksTheBodyAwayFromItsAttackerAndSteersBack) {
    target.body->GetHit(HitFrom(attacker));
    EXPECT_NEAR(target.ragdoll->Velocity().x, BodyBehaviour::KnockBackSpeed, 0.01f);
    EXPECT_NEAR(target.ragdoll->Velocity().y, 0, 0.01f);
    // Full steering back towards the attacker: 150 x -1 = -150, the same scale at which the
    // steering test gets 75 from 0.5.
    EXPECT_EQ(target.body->InputForce(), Vec3(-150, 0, 0));
    EXPECT_FLOAT_EQ(target.body->GetMovementBehaviour()->MovementDirection(), -1);
    EXPECT_EQ(time->SlowMotionCount(), 1);
}

TEST_F(Bodies, AHitKnocksOffOneToFourPassesOfFiveToNineVoxels) {
    std::map<int, int> seen;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        GameObject::Destroy(&target.controller->gameObject());
        MakeTarget();
        Random::InitState(seed);
        const int before = KnockedOff();
        target.body->GetHit(HitFrom(attacker));
        const int knocked = KnockedOff() - before;
        EXPECT_GE(knocked, 5);
        EXPECT_LE(knocked, 36);
        // Rounds knocked / 9 up to the fewest passes that could do it: 5 gives 13 / 9 = 1, 10
        // gives 18 / 9 = 2, 36 gives 44 / 9 = 4. Two different keys therefore prove that some hit
        // needed more than one pass.
        ++seen[(knocked + 8) / 9];
        engine.Advance(0.6f, 0.05f);
    }
    EXPECT_GE(seen.size(), 2u); // more than one pass happens
}

TEST_F(Bodies, LosingTheHeadTakesEveryPartOnceAndDropsTheWeapon) {
    target.body->WeaponPicked(target.body->Weapons()[1]->GetWeaponData());
    ASSERT_TRUE(WeaponShown(1));
    parts[BodyPart::Head]->Destruct();
    for (BodyPart type : kAllParts) {
        EXPECT_FALSE(parts[type]->Active());
        // Exactly 1: however the loss spreads over linked parts, none may be reported twice.
        EXPECT_EQ(lost[parts[type]], 1) << int(type);
    }
    EXPECT_FALSE(target.body->CanPickWeapon());
    EXPECT_FALSE(WeaponShown(1));
    EXPECT_EQ(target.body->WeaponPower(), 0);
    for (const auto& v : target.body->Voxels()) {
        EXPECT_FALSE(v->IsActive());
    }
}

TEST_F(Bodies, OnlyTheRightArmAmongLimbsEndsWeaponPicking) {
    // The losses add up: the target is not rebuilt, so by the last round it lacks all three limbs
    // and may still pick.
    for (BodyPart type : {BodyPart::LeftArm, BodyPart::LeftLeg, BodyPart::RightLeg}) {
        parts[type]->Destruct();
        EXPECT_TRUE(target.body->CanPickWeapon()) << int(type);
    }
    target.body->WeaponPicked(target.body->Weapons()[0]->GetWeaponData());
    parts[BodyPart::RightArm]->Destruct();
    EXPECT_FALSE(target.body->CanPickWeapon());
    EXPECT_FALSE(WeaponShown(0));
    EXPECT_TRUE(parts[BodyPart::Body]->Active());
}

TEST_F(Bodies, PickingAWeaponNoMountMatchesHidesAllAndKeepsTheHeldOne) {
    auto bat = target.body->Weapons()[0]->GetWeaponData();
    target.body->WeaponPicked(bat);
    EXPECT_TRUE(WeaponShown(0));
    // Shown and held part ways here: the bat's mount is hidden, yet the bat stays the held weapon
    // until DropWeapon.
    target.body->WeaponPicked(std::make_shared<WeaponData>("Knife", WeaponType::Knife, 9, 10));
    EXPECT_FALSE(WeaponShown(0));
    EXPECT_FALSE(WeaponShown(1));
    EXPECT_EQ(target.body->HeldWeapon(), bat);
    target.body->DropWeapon();
    EXPECT_EQ(target.body->HeldWeapon(), nullptr);
}

TEST_F(Bodies, SteeringForceAndWalkDirection) {
    target.body->Move(Vec2(0.5f, -0.5f));
    // Per unit of input: 150 along x, 300 up and 3000 down, so 0.5 gives 75 and -0.5 gives -1500.
    EXPECT_EQ(target.body->InputForce(), Vec3(75, -1500, 0)); // a downward push is ten times stronger
    EXPECT_FLOAT_EQ(target.body->GetMovementBehaviour()->MovementDirection(), 0.5f);
    target.body->Move(Vec2(-0.25f, 1));
    EXPECT_EQ(target.body->InputForce(), Vec3(-37.5f, 300, 0));
    EXPECT_TRUE(target.body->IsMoving());
    target.body->Stop();
    EXPECT_EQ(target.body->InputForce(), Vec3(0));
    EXPECT_FALSE(target.body->IsMoving());

    target.body->Kill();
    target.body->Move(Vec2(0.5f, 0.5f));
    EXPECT_EQ(target.body->InputForce(), Vec3(75, 150, 0));
    EXPECT_FLOAT_EQ(target.body->GetMovementBehaviour()->MovementDirection(), 0);
    EXPECT_FALSE(target.body->IsMoving());
}

TEST_F(Bodies, BalanceAndSteeringForcesPushTheRootEveryStepAlsoAfterDeath) {
    // Without gravity and with no Move, this force alone drives the root upwards: 500 on a mass of
    // 50 adds 10 units per second each second.
    target.body->SetBalanceForce(500);
    target.body->Kill();
    const float before = target.ragdoll->Velocity().y;
    Step(50); // one second
    EXPECT_NEAR(target.ragdoll->Velocity().y - before, 500.0f / 50.0f, 0.3f);
}

} // namespace

namespace {

TEST_F(Bodies, AttackCycleSwingsEveryHalfToTwoGameSecondsUntilStopped) {
    target.body->ToggleAttacking(true);
    EXPECT_EQ(punch->plays, 1); // the first swing at once
    target.body->ToggleAttacking(true);
    EXPECT_EQ(punch->plays, 1); // one cycle at a time
    engine.Advance(10, 0.05f);
    // Ten seconds hold at least 10 / 2 = 5 and at most 10 / 0.5 = 20 further swings.
    EXPECT_GE(punch->plays, 1 + 5);
    EXPECT_LE(punch->plays, 1 + 20);

    // Slow motion stretches the cadence twentyfold.
    const int before = punch->plays;
    Time::SetTimeScale(0.05f);
    // 1.5 real seconds are 0.075 game seconds, shorter than the shortest gap of 0.5, so at most
    // one swing that was nearly due can fall in.
    engine.Advance(1.5f, 0.05f);
    EXPECT_LE(punch->plays - before, 1);
    Time::SetTimeScale(1);

    target.body->ToggleAttacking(false);
    EXPECT_FALSE(target.body->IsAttacking());
    const int stopped = punch->plays;
    EXPECT_GE(punch->resets, 1); // the swing is put back
    engine.Advance(5, 0.05f);
    EXPECT_EQ(punch->plays, stopped);
}

TEST_F(Bodies, ALostArmTakesItsAttackWithIt) {
    parts[BodyPart::RightArm]->Destruct();
    // The punch is the target's only attack and goes with the right arm, so the list ends up
    // empty; switching attacks on must cope with that.
    EXPECT_TRUE(target.body->GetAnimationBehaviour().Attacks().empty());
    target.body->ToggleAttacking(true);
    engine.Advance(3, 0.05f);
    EXPECT_EQ(punch->plays, 0);
}

TEST_F(Bodies, WalkingFollowsTheMoveDirection) {
    target.body->Move(Vec2(0.5f, 0));
    EXPECT_TRUE(target.body->GetAnimationBehaviour().IsWalking());
    target.body->Stop();
    EXPECT_FALSE(target.body->GetAnimationBehaviour().IsWalking());
    EXPECT_GE(punch->resets, 1); // standing still without attacking puts the motions back
}

} // namespace

namespace {

TEST_F(Bodies, TheMoverStaysWithABodyThatCannotFollowIt) {
    // Nothing carries this ragdoll after its mover, as an opponent in the way would not.
    target.ragdoll->SetIsKinematic(true);
    target.body->Move(Vec2(1, 0));
    Step(50);
    const float hips = target.ragdoll->Position().x;
    // The mover runs ahead until it leads the hips by MaxMoverLead and is then held there, so a
    // blocked body does not lose it.
    EXPECT_NEAR(target.body->Mover()->Position().x, hips + BodyBehaviour::MaxMoverLead, 1e-3f);

    // A body knocked away takes its mover along.
    target.body->Stop();
    target.ragdoll->SetVelocity(Vec3(-5, 0, 0));
    Step(25);
    EXPECT_NEAR(target.body->Mover()->Position().x,
                target.ragdoll->Position().x + BodyBehaviour::MaxMoverLead, 1e-3f);

    // A dead body's mover stays where it is.
    target.body->Kill();
    const float mover = target.body->Mover()->Position().x;
    Step(25);
    EXPECT_FLOAT_EQ(target.body->Mover()->Position().x, mover);
}

} // namespace

namespace {

TEST_F(Bodies, PinWeightTweensDownAndBackToItsInitialValue) {
    // Added after SetUp, hence the second Initialize, which must find the puppet and take 0.8 as
    // the weight to come back to.
    auto* puppet = target.body->gameObject().AddComponent<Puppet>();
    puppet->SetPinWeight(0.8f);
    target.body->Initialize(target.stat);
    ASSERT_EQ(target.body->PuppetController(), puppet);
    target.body->Fall(0.5f);
    engine.Advance(0.6f, 0.05f);
    EXPECT_FLOAT_EQ(puppet->PinWeight(), 0);
    target.body->GetUp(0.5f);
    engine.Advance(0.25f, 0.05f);
    // Called while the weight is still on its way up from 0. Ending at 0.8 shows that the goal is
    // the initial weight, not the weight at the time of the call.
    target.body->GetUp(0.5f); // a new tween replaces the running one
    engine.Advance(0.6f, 0.05f);
    EXPECT_FLOAT_EQ(puppet->PinWeight(), 0.8f);
    target.body->Kill();
    EXPECT_FALSE(puppet->IsAlive());
}

TEST_F(Bodies, LookAtTurnsTheMoverAboutTheVerticalAndReportsTheEnd) {
    auto* point = GameObject::Create("Point");
    // Behind the mover, which faces +x, and 2 higher: it takes a half turn, and the height must
    // not tilt it.
    point->transform().SetPosition(target.body->Mover()->Position() + Vec3(-3, 2, 0));
    int done = 0;
    target.body->LookAt(&point->transform(), [&] { ++done; });
    engine.Advance(0.4f, 0.05f);
    EXPECT_EQ(done, 0);
    engine.Advance(0.5f, 0.05f);
    EXPECT_EQ(done, 1);
    const Vec3 forward = target.body->Mover()->Forward();
    EXPECT_NEAR(forward.x, -1, 1e-3f); // faces the point seen from above
    EXPECT_NEAR(forward.y, 0, 1e-3f);
}

} // namespace
