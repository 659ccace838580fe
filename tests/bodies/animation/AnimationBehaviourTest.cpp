// The body's animation record, its tween and physics motions, the IK component, dismemberment
// and the small helpers, on a real engine, tween manager and physics world.
#include "bodies/animation/AnimationBehaviour.h"

#include "bodies/BodyBehaviour.h"
#include "bodies/animation/CharDismembermentController.h"
#include "bodies/animation/ColorExtensions.h"
#include "bodies/animation/LayerMaskHelpers.h"
#include "bodies/animation/PhysicAnimation.h"
#include "bodies/animation/PolyIk.h"
#include "bodies/animation/TweenAnimation.h"
#include "platform/anim/Animator.h"
#include "platform/anim/HumanSkeleton.h"
#include "platform/anim/HumanoidAnimations.h"
#include "platform/physics/HumanoidRagdoll.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/time/Random.h"
#include "platform/ui/Label.h"
#include "support/LogCapture.h"

#include <set>

using namespace platform;
using namespace stompix;

namespace {

// An attack that records that it played.
struct Recorded : BaseAnimation {
    // The log is borrowed, not owned, so it has to outlive every Play on this object. The type
    // goes straight into the base's field, which is also what Play writes to the log.
    explicit Recorded(AnimationType t, std::vector<AnimationType>* log) : played(log) { _animationType = t; }
    void Play() override { played->push_back(_animationType); }
    void Stop() override {}
    void Reset() override { ++resets; }
    std::vector<AnimationType>* played;
    int resets = 0;
};

// Gives each test a fresh animation record wired to a PolyIk on a bare model with two foot
// targets, plus a body to initialize it with. SetUp stops short of anim.Initialize, because the
// tests first add the animations or the animator that Initialize should find; each test makes that
// call itself when it needs it.
class AnimationTest : public testsupport::PhysicsTest {
protected:
    void SetUp() override {
        // A fixed seed makes random choices, such as which attack plays, come out the same on
        // every run.
        Random::InitState(3);
        // Without gravity, bodies move only through what a motion gives them, so the kick test can
        // compare speeds with exact numbers.
        World().SetGravity(Vec3(0));
        rig = GameObject::Create("Model");
        for (const char* name : {"LeftFootTarget", "RightFootTarget"}) {
            GameObject::Create(name, &rig->transform());
        }
        // The walking test compares the feet with these two rest places exactly, so a change here
        // has to be repeated there.
        rig->transform().Find("LeftFootTarget")->SetLocalPosition({-0.1f, 0, 0});
        rig->transform().Find("RightFootTarget")->SetLocalPosition({0.1f, 0, 0});
        ik = rig->AddComponent<PolyIk>();
        ik->leftFootTarget = rig->transform().Find("LeftFootTarget");
        ik->rightFootTarget = rig->transform().Find("RightFootTarget");
        body = GameObject::Create("Body")->AddComponent<BodyBehaviour>();
        // The IK is handed over before any test calls Initialize, which switches its weights off.
        anim.SetPolyIk(ik);
    }
    // Adds four attacks and one step, all writing to the same log. The step is there to show that
    // Initialize sorts by type and doesn't simply take every animation.
    void AddAttacks() {
        for (AnimationType t : {AnimationType::LeftKick, AnimationType::RightKick, AnimationType::LeftPunch,
                                AnimationType::RightPunch, AnimationType::LeftStep}) {
            anim.AddAnimation(std::make_shared<Recorded>(t, &played));
        }
    }
    // Time passes in frames of 0.02 s, so Frames(0.1f) runs about five of them.
    void Frames(float seconds) { engine.Advance(seconds, 0.02f); }

    GameObject* rig = nullptr;
    PolyIk* ik = nullptr;
    BodyBehaviour* body = nullptr;
    AnimationBehaviour anim;
    std::vector<AnimationType> played;
};

TEST_F(AnimationTest, InitializeCollectsTheAttacksAndTurnsIkOff) {
    AddAttacks();
    // Raised by hand first, so that the zero read below must come from Initialize and not from the
    // default.
    ik->leftHandWeight = 1;
    anim.Initialize(body);
    EXPECT_EQ(anim.Attacks().size(), 4u); // the step is no attack
    Frames(0.1f);
    EXPECT_EQ(ik->leftHandWeight, 0.0f);
}

TEST_F(AnimationTest, LosingTheRightArmLeavesOnlyKicksAndTheLeftPunch) {
    AddAttacks();
    anim.Initialize(body);
    anim.RemoveAttackType(BodyPart::RightArm);
    anim.RemoveAttackType(BodyPart::RightArm); // already gone: nothing changes
    // The head carries no attack. Of the four attacks only the right punch has gone, which leaves
    // three.
    anim.RemoveAttackType(BodyPart::Head);
    EXPECT_EQ(anim.Attacks().size(), 3u);
    // Two hundred attacks give every remaining kind ample chance to come up. Collecting them in a
    // set drops the repeats, so the comparison fails both when a kind is missing and when the
    // right punch still plays.
    for (int i = 0; i < 200; ++i) {
        anim.ToggleAttack(true);
    }
    const std::set<AnimationType> kinds(played.begin(), played.end());
    EXPECT_EQ(kinds, (std::set<AnimationType>{AnimationType::LeftKick, AnimationType::RightKick,
                                              AnimationType::LeftPunch}));
    // With every attack gone, attacking plays nothing.
    for (BodyPart p : {BodyPart::LeftLeg, BodyPart::RightLeg, BodyPart::LeftArm}) {
        anim.RemoveAttackType(p);
    }
    // The log still holds the 200 attacks from above and must be emptied, or the last check would
    // see those.
    played.clear();
    anim.ToggleAttack(true);
    EXPECT_TRUE(played.empty());
}

TEST_F(AnimationTest, WalkingTwiceKeepsTheFirstCycleAndStoppingPutsTheFeetBack) {
    anim.Initialize(body);
    anim.ToggleWalk(true, 0.2f, 1);
    // Half of the 0.2 s step, so the left foot is caught while it is still rising.
    Frames(0.1f);
    const float lifted = ik->leftFootTarget->LocalPosition().y;
    EXPECT_GT(lifted, 0.3f); // halfway up its 0.9 step
    // Differs from the first call only in the sign of the last argument. If it began a new cycle,
    // the foot would start over from below instead of rising on.
    anim.ToggleWalk(true, 0.2f, -1);
    Frames(0.02f);
    EXPECT_GT(ik->leftFootTarget->LocalPosition().y, lifted); // still rising: not restarted
    EXPECT_NEAR(ik->leftFootWeight, 1, 1e-4f);                // feet under IK
    anim.ToggleWalk(false, 0, 0);
    // The feet are compared exactly afterwards, so they must have been put back on their rest
    // places by then and not merely be close to them. The weight of 1 checked last shows that
    // stopping the walk leaves the feet under IK.
    Frames(0.3f);
    EXPECT_EQ(ik->leftFootTarget->LocalPosition(), Vec3(-0.1f, 0, 0));
    EXPECT_EQ(ik->rightFootTarget->LocalPosition(), Vec3(0.1f, 0, 0));
    EXPECT_NEAR(ik->rightFootWeight, 1, 1e-4f);
}

TEST_F(AnimationTest, SlowerInputSlowsTheSteps) {
    anim.Initialize(body);
    anim.ToggleWalk(true, 0.2f, 1);
    // At half speed, 0.3 s counts as 0.15 s of the 0.2 s step, or three quarters of the way up. An
    // even rise to 0.9 would then stand at 0.675, between the two bounds below.
    anim.ChangeWalkSpeed(0.5f);
    Frames(0.3f);
    // At half speed the left foot is still on its way up after 0.3 s.
    EXPECT_LT(ik->leftFootTarget->LocalPosition().y, 0.85f);
    EXPECT_GT(ik->leftFootTarget->LocalPosition().y, 0.5f);
}

TEST_F(AnimationTest, SmoothToggleReplacesARunningFadeFromTheCurrentWeight) {
    ik->ToggleSmooth(IkTarget::Feet, true, 1.0f);
    Frames(0.5f);
    const float half = ik->leftFootWeight;
    EXPECT_GT(half, 0.3f); // part of the way (the manager's default ease)
    EXPECT_LT(half, 0.9f);
    // Started while the first fade is only half done. The new one has to take its place, as two
    // fades running together would both write the same weight.
    ik->ToggleSmooth(IkTarget::Feet, false, 1.0f);
    // One frame is a fiftieth of the 1 s fade, so the weight may drop only a little. A fade that
    // started from 1 would land above the old value, and one that jumped to 0 would miss the 0.1
    // margin.
    Frames(0.02f);
    EXPECT_LT(ik->leftFootWeight, half); // going down from where it was, no jump
    EXPECT_GT(ik->leftFootWeight, half - 0.1f);
    // Longer than the whole fade, so the weights must have reached exactly 0, the rotation weights
    // of the feet included.
    Frames(1.1f);
    EXPECT_EQ(ik->leftFootWeight, 0.0f);
    EXPECT_EQ(ik->rotationWeightRightFoot, 0.0f);
    // Hands fade their rotation weights only when asked; the head fades all three look-at weights.
    ik->Toggle(IkTarget::Hands | IkTarget::Head, true, false);
    Frames(0.1f);
    EXPECT_EQ(ik->leftHandWeight, 1.0f);
    EXPECT_EQ(ik->rotationWeightLeftHand, 0.0f);
    EXPECT_EQ(ik->lookAtWeight, 1.0f);
    EXPECT_EQ(ik->LookAtEyesWeight, 1.0f);
}

TEST_F(AnimationTest, ATweenMotionGoesOutAndBackOnceOrLoopsUntilStopped) {
    // The hand and its waypoint share a parent, so the hand's local z reads directly as progress:
    // 0 at rest, 1 at the waypoint.
    auto* hand = GameObject::Create("Hand", &rig->transform());
    auto* waypoint = GameObject::Create("Fist", &rig->transform());
    waypoint->transform().SetLocalPosition({0, 0, 1});
    auto once = std::make_shared<TweenAnimation>();
    once->SetTarget(&hand->transform());
    once->AddWaypoint(&waypoint->transform());
    // The duration covers one way only: out takes 0.2 s and back another 0.2 s.
    once->SetDuration(0.2f);
    anim.AddAnimation(once);
    anim.Initialize(body);
    EXPECT_EQ(once->Path(), std::vector<Vec3>{Vec3(0, 0, 1)});
    once->Play();
    Frames(0.2f); // the tween starts at the first frame's update
    EXPECT_GT(hand->transform().LocalPosition().z, 0.85f);
    // Now 0.5 s in, past the 0.4 s that out and back take together.
    Frames(0.3f);
    EXPECT_NEAR(hand->transform().LocalPosition().z, 0, 1e-4f); // back, and done
    // A further 0.2 s would carry the hand out again if the motion repeated without being told to
    // loop.
    Frames(0.2f);
    EXPECT_NEAR(hand->transform().LocalPosition().z, 0, 1e-4f);
    once->SetLooping(true);
    once->Play();
    Frames(0.6f); // out, back, out
    EXPECT_GT(hand->transform().LocalPosition().z, 0.85f);
    anim.Stop(); // resets every animation: back at rest
    EXPECT_EQ(hand->transform().LocalPosition(), Vec3(0));
    // A tween that survived the Stop would move the hand away from rest during these frames.
    Frames(0.3f);
    EXPECT_EQ(hand->transform().LocalPosition(), Vec3(0));
}

TEST_F(AnimationTest, AKickAboveTheGroundDoesNothingAndAPunchTiltsTheHead) {
    auto* root = Box("Pelvis", {0, 1, 0}, Vec3(0.3f), 10)->GetComponent<Rigidbody>();
    auto* head = Box("Head", {0, 1.6f, 0}, Vec3(0.2f), 5)->GetComponent<Rigidbody>();
    auto* foot = Box("Foot", {0, 0.3f, 0}, Vec3(0.1f), 2)->GetComponent<Rigidbody>();
    // The aim starts level with the foot and 2 ahead of it along z, so a push towards it shows up
    // mainly in z.
    auto* point = GameObject::Create("Aim");
    point->transform().SetPosition({0, 0.3f, 2});
    // The motions act on more than their own target: the kick lifts the ragdoll's root and the
    // punch lifts the head, so the body has to know both before they play.
    body->SetRagDoll(root);
    body->SetHead(head);
    auto kick = std::make_shared<PhysicAnimation>();
    kick->SetAnimationType(AnimationType::LeftKick);
    kick->SetTarget(foot);
    kick->SetForceTargetPoint(&point->transform());
    auto punch = std::make_shared<PhysicAnimation>();
    punch->SetAnimationType(AnimationType::RightPunch);
    punch->SetTarget(foot);
    punch->SetForceTargetPoint(&point->transform());
    anim.AddAnimation(kick);
    anim.AddAnimation(punch);
    anim.Initialize(body);
    // Plays the kick by its type, through the record. The foot is at 0.3, above the height of 0
    // that a kick requires, so it gets no speed.
    anim.ChangeAnimation(AnimationType::LeftKick);
    EXPECT_EQ(glm::length(foot->Velocity()), 0.0f); // the foot is above height 0
    // Below 0 the same kick is allowed. From here the aim lies 0.4 up and 2 ahead, about 2.04
    // away, so of the speed of 80 about 78.4 points along z, which is why the check asks for more
    // than 75.
    foot->transform().SetPosition({0, -0.1f, 0});
    kick->Play();
    // No frame runs between Play and these checks, so they read the velocities exactly as the
    // motion set them.
    EXPECT_NEAR(root->Velocity().y, 5, 1e-4f);             // the hop
    EXPECT_NEAR(glm::length(foot->Velocity()), 80, 1e-3f); // towards the aim
    EXPECT_GT(foot->Velocity().z, 75.0f);
    punch->Play();
    EXPECT_NEAR(head->Velocity().y, 10, 1e-4f); // the head's up
    // A dead body does nothing.
    body->Kill();
    // The head already moves from the punch before, so the check is that its velocity stays the
    // same, not that it is zero.
    const Vec3 before = head->Velocity();
    punch->Play();
    EXPECT_EQ(head->Velocity(), before);
}

TEST_F(AnimationTest, LegFlagsAndVictoryReachTheAnimator) {
    auto* model = GameObject::Create("Animated");
    auto* animator = model->AddComponent<Animator>();
    animator->SetController(HumanoidAnimations::Controller());
    anim.SetAnimator(animator);
    anim.Initialize(body);
    anim.LeftLegGone(true);
    EXPECT_TRUE(animator->GetBool("LeftLegGone"));
    // The flag is set at once, but the state changes only as the animator updates, so it gets half
    // a second to finish the transition.
    Frames(0.5f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("LeftLegGone"));
    // The leg flag is still set here, and Victory has to take over from that state all the same.
    anim.Victory();
    Frames(0.5f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Victory"));
}

TEST_F(AnimationTest, PolyIkRefusesARigThatIsNotHumanoid) {
    Frames(0.02f); // the fixture's model (no animator) has started
    // Capturing starts only after the fixture's own PolyIk has had its first frame, so that its
    // messages don't add to the count of 1 below.
    testsupport::LogCapture log;
    auto* plain = GameObject::Create("Plain");
    // An animator with no avatar set, so the rig does not count as humanoid.
    plain->AddComponent<Animator>();
    auto* polyIk = plain->AddComponent<PolyIk>();
    // Spans two frames: the message must appear once, not once a frame, and the component must
    // have turned itself off.
    Frames(0.04f);
    EXPECT_FALSE(polyIk->Enabled());
    EXPECT_EQ(log.Count("The rig needs to be humanoid for this script to work"), 1);
}

TEST_F(AnimationTest, PolyIkPlacesAHandOnItsTargetAndTurnsTheHead) {
    HumanoidRagdollSpec spec;
    spec.puppet = false;
    // Built at x = 5, away from the fixture's model at the origin. The target positions below are
    // in world space and so include this offset.
    HumanoidRagdoll figure = HumanoidRagdoll::Build("Fighter", {5, 0, 0}, spec);
    GameObject* model = figure.AnimatedRoot();
    auto* animator = model->AddComponent<Animator>();
    animator->SetController(HumanoidAnimations::Controller());
    // The avatar built from the bone names is what makes this rig humanoid, so that PolyIk stays
    // enabled where it refused the plain one above.
    animator->SetAvatar(HumanSkeleton::FromBoneNames(model->transform()));
    auto* polyIk = model->AddComponent<PolyIk>();
    auto* target = GameObject::Create("HandTarget");
    // Seen from the figure this is 0.25 to the side, 1.3 up and 0.35 ahead. The hand can only meet
    // the 0.01 tolerance if the target is within the arm's reach.
    target->transform().SetPosition({5.25f, 1.3f, 0.35f});
    auto* look = GameObject::Create("LookTarget");
    look->transform().SetPosition({7, 1.65f, 0});
    polyIk->rightHandTarget = &target->transform();
    polyIk->lookAtTarget = &look->transform();
    polyIk->Toggle(IkTarget::RightHand | IkTarget::Head, true);
    Frames(0.1f);
    EXPECT_TRUE(polyIk->Enabled());
    EXPECT_LT(math::Distance(figure.Animated("RightHand")->Position(), target->transform().Position()),
              0.01f);
    // The head's forward turns towards the look target (at +x).
    EXPECT_LT(math::Angle(figure.Animated("Head")->Forward(), Vec3(1, 0, 0)), 5.0f);
}

TEST_F(AnimationTest, DismembermentSwapsLimbsAndRecoversThem) {
    auto* controller = rig->AddComponent<CharDismembermentController>();
    auto* leg = GameObject::Create("LeftLegModel", &rig->transform());
    auto* copy = GameObject::Create("LooseLeg", &rig->transform());
    // Half a unit up, so that recovery has a place other than the origin to restore.
    copy->transform().SetLocalPosition({0, 0.5f, 0});
    copy->SetActive(false);
    auto* blood = GameObject::Create("Blood", &rig->transform());
    blood->SetActive(false);
    CharDismembermentController::Limb limb;
    limb.LimbType = BodyPart::LeftLeg;
    limb.LimbRoot = leg;
    limb.ExtractedLimb = copy;
    limb.BloodParticle = blood;
    controller->AddLimb(limb);
    auto* model = GameObject::Create("Animated");
    auto* animator = model->AddComponent<Animator>();
    animator->SetController(HumanoidAnimations::Controller());
    anim.SetAnimator(animator);
    // The controller gets the animation record, so losing a leg passes from the controller through
    // the record to the animator's flag.
    controller->Initialize(&anim);
    // Only one limb is registered, so the random choice can fall on nothing but the left leg.
    controller->RandomDismember();
    EXPECT_EQ(controller->ActiveLimbCount(), 0u);
    // The limb on the body is hidden by scaling it to zero, not destroyed, so recovery only has to
    // set the scale back to 1.
    EXPECT_EQ(leg->transform().LocalScale(), Vec3(0));
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_EQ(copy->transform().Parent(), rig->transform().Parent()); // off the body
    EXPECT_TRUE(blood->ActiveSelf());
    EXPECT_TRUE(controller->IsLeftLegGone());
    EXPECT_TRUE(animator->GetBool("LeftLegGone"));
    controller->RandomDismember(); // none left: nothing
    // Moves the loose leg far off, to show that recovery restores its place as well as its parent.
    // The model sits at the origin, so the world position checked below equals the local one set
    // at the start.
    copy->transform().SetPosition({9, 9, 9});
    controller->RecoverLimbs();
    EXPECT_EQ(controller->ActiveLimbCount(), 1u);
    EXPECT_EQ(leg->transform().LocalScale(), Vec3(1));
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->transform().Parent(), &rig->transform());
    EXPECT_LT(math::Distance(copy->transform().Position(), {0, 0.5f, 0}), 1e-5f);
    EXPECT_TRUE(blood->ActiveSelf()); // effects stay as they are
    EXPECT_FALSE(animator->GetBool("LeftLegGone"));
}

TEST_F(AnimationTest, GradientColourRunsThroughItsKeysOverTheDuration) {
    auto* label = GameObject::Create("Label")->AddComponent<Label>();
    Gradient g;
    // Each key pairs a colour with a time given as a fraction of the whole duration, which is 2 s
    // here.
    g.colorKeys = {{{1, 0, 0, 1}, 0}, {{0, 1, 0, 1}, 0.25f}, {{0, 0, 1, 1}, 1}};
    ColorExtensions::DOGradientColor(*label, g, 2);
    EXPECT_EQ(label->GetColor(), Color(1, 0, 0, 1)); // the first key at once
    Frames(0.5f);                                    // the second key at 0.25 * 2 s
    EXPECT_NEAR(label->GetColor().y, 1, 0.05f);
    // 1.25 s have passed. The last stretch runs from 0.5 s to 2 s, so (1.25 - 0.5) / 1.5 = 0.5 of
    // the way from green to blue.
    Frames(0.75f); // halfway through the last 1.5 s
    EXPECT_NEAR(label->GetColor().z, 0.5f, 0.05f);
    // At 2.25 s the gradient is over and the label must hold the last key's colour exactly.
    Frames(1.0f);
    EXPECT_EQ(label->GetColor(), Color(0, 0, 1, 1));
    EXPECT_EQ(ColorExtensions::Alpha({0.2f, 0.3f, 0.4f, 1}, 0.5f), Color(0.2f, 0.3f, 0.4f, 0.5f));
}

TEST(LayerMaskHelpers, TestTheBitOfTheLayerModulo32) {
    const LayerMask mask{(1u << 3) | (1u << 31)};
    struct Case {
        int layer;
        bool in;
    };
    // Layers wrap around at 32, negative ones too: 35 becomes 3, -1 becomes 31 and -29 becomes 3,
    // all of which are set in the mask. Layer 4 is not set.
    for (const Case c :
         {Case{3, true}, Case{4, false}, Case{35, true}, Case{31, true}, Case{-1, true}, Case{-29, true}}) {
        EXPECT_EQ(LayerMaskHelpers::Contains(mask, c.layer), c.in) << c.layer;
        EXPECT_EQ(LayerMaskHelpers::EqualTo(mask, c.layer), c.in) << c.layer;
    }
    // A null object counts as being in no layer; the call must return false and not follow the
    // pointer.
    EXPECT_FALSE(LayerMaskHelpers::Contains(mask, static_cast<const GameObject*>(nullptr)));
}

} // namespace
