// The active ragdoll: drives kept and restored, strength scaling and its ramp, torso syncing,
// the joint target arithmetic and its space checks, and a demo character following its
// animation.
#include "bodies/ragdoll/ActiveRagdoll.h"

#include "bodies/ragdoll/ActiveRagdollDemo.h"
#include "bodies/ragdoll/ConfigurableJointExtensions.h"
#include "platform/anim/Animator.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/tween/Ease.h"
#include "support/LogCapture.h"

#include <cmath>

using namespace platform;
using stompix::ragdoll::ActiveRagdoll;
using stompix::ragdoll::ActiveRagdollDemo;
using stompix::ragdoll::ConfigurableJointExtensions;

namespace {

// Stands a demo character on the ground for each test: a physical ragdoll whose joints are driven
// towards an animated copy of itself. The tests change the drives through the ActiveRagdoll and
// read the results from the joints or from the bones' transforms.
class ActiveRagdollTest : public testsupport::PhysicsTest {
protected:
    void SetUp() override {
        Ground();
        demo = ActiveRagdollDemo::Build("Demo", {0, 0.05f, 0});
    }
    // Lists three springs per joint in joint order, with the root's last, 33 values for 11 joints.
    // The order stays fixed, so lists taken at different moments can be compared index by index.
    std::vector<float> Springs() const {
        std::vector<float> s;
        for (ConfigurableJoint* j : demo.ragdoll->JointsWithRoot()) {
            s.insert(s.end(), {j->AngularXDrive().positionSpring, j->AngularYZDrive().positionSpring,
                               j->SlerpDrive().positionSpring});
        }
        return s;
    }
    ActiveRagdollDemo demo;
};

TEST_F(ActiveRagdollTest, FindsTenJointedBonesBehindTheAnimatedTorso) {
    EXPECT_TRUE(demo.ragdoll->IsInitialized());
    // The animated list starts with the torso, which the physical list leaves out, so physical
    // bone i matches animated bone i + 1. The joint list comes to 11 again because the root joint
    // is added at its end.
    EXPECT_EQ(demo.ragdoll->AnimatedBones().size(), 11u);
    EXPECT_EQ(demo.ragdoll->PhysicalBones().size(), 10u);
    EXPECT_EQ(demo.ragdoll->JointsWithRoot().size(), 11u);
    EXPECT_EQ(demo.ragdoll->JointsWithRoot().back(), demo.rootJoint);
    for (Rigidbody* rb : demo.ragdoll->Rigidbodies()) {
        EXPECT_EQ(rb->SolverIterations(), 12);
        EXPECT_EQ(rb->SolverVelocityIterations(), 4);
        EXPECT_EQ(rb->MaxAngularVelocity(), 50);
    }
}

TEST_F(ActiveRagdollTest, ToggleRestoresEveryAuthoredSpringAndLeavesDampersAlone) {
    // Taken before the drives are switched off, since the springs read zero afterwards.
    const std::vector<float> authored = Springs();
    ConfigurableJoint* j = demo.ragdoll->Joints()[2];
    demo.ragdoll->Toggle(false);
    EXPECT_FALSE(demo.ragdoll->IsActive());
    for (float s : Springs()) {
        EXPECT_EQ(s, 0.0f);
    }
    // A damper changed while limp stays as it is.
    JointDrive d = j->SlerpDrive();
    // The drive was copied while limp, so its spring is 0 and only the damper is new. Switching
    // back on must therefore fill in the spring and leave the 7 alone, not restore a whole saved
    // drive.
    d.positionDamper = 7;
    j->SetSlerpDrive(d);
    demo.ragdoll->Toggle(true);
    EXPECT_EQ(Springs(), authored);
    EXPECT_EQ(j->SlerpDrive().positionDamper, 7.0f);
    EXPECT_EQ(demo.rootJoint->SlerpDrive().positionDamper, 180.0f);
}

TEST_F(ActiveRagdollTest, MultiplierScalesTheAuthoredSpringsWithoutCompounding) {
    const std::vector<float> authored = Springs();
    demo.ragdoll->SetMultiplier(0.5f);
    // The same call again must change nothing. Scaling the current springs instead of the authored
    // ones would give 0.5 * 0.5 = 0.25 of them.
    demo.ragdoll->SetMultiplier(0.5f);
    const std::vector<float> half = Springs();
    for (size_t i = 0; i < authored.size(); ++i) {
        EXPECT_FLOAT_EQ(half[i], authored[i] * 0.5f);
    }
    EXPECT_TRUE(demo.ragdoll->IsActive()); // unchanged
}

TEST_F(ActiveRagdollTest, RampGrowsTheSpringsAlongAnEaseOutCurveOverEightSeconds) {
    const float authored = demo.rootJoint->SlerpDrive().positionSpring;
    demo.ragdoll->DoSetMultiplier(1);
    engine.Advance(2.0f, 0.02f);
    // As a share of the authored spring, this is the multiplier that the ramp has reached.
    const float at2 = demo.rootJoint->SlerpDrive().positionSpring / authored;
    // A quarter of the way through the 8 s, the curve gives 1 - 0.75^3, about 0.58, where a
    // straight ramp would give 0.25.
    EXPECT_NEAR(at2, EaseValue(Ease::OutCubic, 2.0f / 8), 0.02f);
    EXPECT_GT(at2, 0.25f); // ahead of a straight ramp
    // Brings the total to 8.5 s, just past the end of the ramp, where the full authored spring
    // must be back.
    engine.Advance(6.5f, 0.02f);
    EXPECT_FLOAT_EQ(demo.rootJoint->SlerpDrive().positionSpring, authored);
}

TEST_F(ActiveRagdollTest, FollowsItsAnimation) {
    engine.Advance(2.0f, 0.02f);
    // Every physical joint's local rotation close to its animated bone's (the guard pose).
    const auto& animated = demo.ragdoll->AnimatedBones();
    const auto& physical = demo.ragdoll->PhysicalBones();
    for (size_t i = 0; i < physical.size(); ++i) {
        // The offset of one skips the torso at the head of the animated list. Local rotations are
        // compared, so an error in one joint isn't counted again in the bones below it.
        const float error = math::Angle(physical[i]->transform().LocalRotation(),
                                        animated[i + 1]->transform().LocalRotation());
        EXPECT_LT(error, 8.0f) << physical[i]->gameObject().name();
    }
    // The angle from the identity measures how far the elbow is bent. Without this check the loop
    // above would also pass for a figure that simply stayed straight.
    const float guard =
        math::Angle(demo.figure.Bone("LeftLowerArm")->transform().LocalRotation(), math::Identity());
    EXPECT_GT(guard, 60.0f); // the forearm really is bent
    // Limp, it no longer follows: the forearm drops.
    demo.ragdoll->Toggle(false);
    // With the springs at zero nothing holds the guard up, and within two seconds the forearm must
    // have opened by at least 20 degrees.
    engine.Advance(2.0f, 0.02f);
    EXPECT_LT(math::Angle(demo.figure.Bone("LeftLowerArm")->transform().LocalRotation(), math::Identity()),
              guard - 20);
}

TEST_F(ActiveRagdollTest, TorsoSyncMovesAndTurnsTheAnimatedCopy) {
    Rigidbody* torso = demo.ragdoll->PhysicalTorso();
    Transform& animatedTorso = *demo.figure.Animated("Hips");
    engine.Advance(0.5f, 0.02f);
    // The copy is synced before each physics step, so it trails the torso by the distance moved in
    // that one step.
    EXPECT_LT(math::Distance(animatedTorso.Position(), torso->Position()), 5e-3f); // synced a step ago
    // Rotations only: the copy turns with the torso and keeps its place.
    demo.ragdoll->SetSyncTorsoPositions(false);
    // The animated root's place is kept for comparison, as from here on only the rotation may be
    // carried over to it.
    const Vec3 place = demo.animator->transform().Position();
    torso->transform().SetRotation(math::Euler(0, 30, 0));
    Step(); // synced before the step, from the torso as it was turned
    EXPECT_LT(math::Distance(demo.animator->transform().Position(), place), 1e-5f);
    EXPECT_LT(math::Angle(demo.animator->transform().Rotation(), math::Euler(0, 30, 0)), 0.5f);
}

// Tests the joint arithmetic on the smallest rig that can show it: one driven block on a fixed
// one, without gravity. The joint's axes and the block's starting turn are chosen so that the
// conversion into joint space has real work to do.
class JointExtensions : public testsupport::PhysicsTest {
protected:
    // A block hanging from a fixed one, its transform a child of the fixed one's.
    ConfigurableJoint* Hang(bool worldSpace) {
        // Gravity would pull the block away from its target; without it, the pose it settles in
        // comes from the joint's drive.
        World().SetGravity(Vec3(0));
        upper = Box("Upper", {0, 2, 0}, Vec3(0.3f), 0, true)->GetComponent<Rigidbody>();
        lower = Box("Lower", {0, 0, 0}, {0.2f, 0.8f, 0.2f}, 2, false, &upper->transform())
                    ->GetComponent<Rigidbody>();
        lower->transform().SetLocalPosition({0, -0.6f, 0});
        // Turned by 20 degrees so that the start rotation isn't the identity. Arithmetic that left
        // it out would then miss its target by that much.
        lower->transform().SetLocalRotation(math::Euler(0, 20, 0));
        // Leaves the slerp drive's own damper to slow the turning.
        lower->SetAngularDrag(0);
        auto* j = lower->gameObject().AddComponent<ConfigurableJoint>();
        j->SetConnectedBody(upper);
        j->SetAnchor({0, 0.4f, 0});
        j->SetAxis({0, 0, 1});
        j->SetSecondaryAxis({0, 1, 0});
        j->SetConfiguredInWorldSpace(worldSpace);
        ConfigurableJointExtensions::SetupAsCharacterJoint(*j);
        // The preset limits the angular motions, so they have to be freed after it. In the other
        // order the limits would return and could stop the block short of its target.
        j->SetAngularXMotion(ConfigurableJointMotion::Free);
        j->SetAngularYMotion(ConfigurableJointMotion::Free);
        j->SetAngularZMotion(ConfigurableJointMotion::Free);
        // Only the spring and damper are new; the maximum force is carried over from what the
        // preset set.
        j->SetSlerpDrive({600, 30, j->SlerpDrive().maximumForce});
        // The target functions need the rotation the block had when the joint was set up, so it is
        // kept before anything moves.
        start = lower->transform().LocalRotation();
        return j;
    }
    Rigidbody* upper = nullptr;
    Rigidbody* lower = nullptr;
    Quat start;
};

TEST_F(JointExtensions, LocalTargetIsReachedWithinATolerance) {
    ConfigurableJoint* j = Hang(false);
    for (const Vec3 euler : {Vec3(30, 20, 0), Vec3(-20, 60, 15), Vec3(0, -10, 40)}) {
        const Quat target = math::Euler(euler);
        // The block isn't put back between targets, yet the same start is passed each time: it
        // stands for the pose at set-up, not for where the block is now.
        ConfigurableJointExtensions::SetTargetRotationLocal(*j, target, start);
        Step(150);
        EXPECT_LT(math::Angle(lower->transform().LocalRotation(), target), 2.0f) << euler.x << " " << euler.y;
    }
}

TEST_F(JointExtensions, SpaceMismatchesAreReportedAndTheTargetIsStillSet) {
    ConfigurableJoint* local = Hang(false);
    testsupport::LogCapture log;
    const Quat target = math::Euler(0, 45, 0);
    // The wrong function for a joint configured in local space: it must log the message and still
    // set a target.
    ConfigurableJointExtensions::SetTargetRotation(*local, target, start);
    EXPECT_TRUE(
        log.Contains("SetTargetRotation must be used with joints that are configured in world space. For "
                     "local space joints, use SetTargetRotationLocal."));
    // Keeps what the mismatched call produced, to compare with the same target computed explicitly
    // in world space.
    const Quat worldTarget = local->TargetRotation();
    ConfigurableJointExtensions::SetTargetRotationInternal(*local, target, start,
                                                           ConfigurableJointExtensions::Space::World);
    EXPECT_LT(math::Angle(local->TargetRotation(), worldTarget), 1e-3f); // set in world space anyway
    // Turns the same joint into a world space one, so that now the local function is the
    // mismatched one.
    local->SetConfiguredInWorldSpace(true);
    // Drops the first message, so that the count of one below covers only the next call.
    log.Clear();
    ConfigurableJointExtensions::SetTargetRotationLocal(*local, target, start);
    EXPECT_TRUE(
        log.Contains("SetTargetRotationLocal should not be used with joints that are configured in world "
                     "space. For world space joints, use SetTargetRotation."));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].severity, LogSeverity::Error);
}

TEST_F(JointExtensions, TargetArithmeticMatchesItsDefinition) {
    ConfigurableJoint* j = Hang(false);
    const Quat target = math::Euler(10, 30, -20);
    ConfigurableJointExtensions::SetTargetRotationLocal(*j, target, start);
    // axis z, secondary y: forward = z x y = -x, up = forward x z = y.
    const Quat look = math::LookRotation({-1, 0, 0}, {0, 1, 0});
    // When the target equals the start, the two middle factors cancel, then the two looks, and the
    // result is the identity: no turn away from the set-up pose. The look factors on either side
    // express the turn in the joint's own axes.
    const Quat expected = glm::inverse(look) * glm::inverse(target) * start * look;
    EXPECT_LT(math::Angle(j->TargetRotation(), expected), 1e-3f);
}

TEST_F(JointExtensions, CharacterPreset) {
    ConfigurableJoint* j = Hang(false);
    // Hang has already applied the preset, then freed the angular motions and set a drive. This
    // second call must limit those motions again but keep the spring of 600 and damper of 30.
    ConfigurableJointExtensions::SetupAsCharacterJoint(*j);
    EXPECT_EQ(j->XMotion(), ConfigurableJointMotion::Locked);
    EXPECT_EQ(j->ZMotion(), ConfigurableJointMotion::Locked);
    EXPECT_EQ(j->AngularYMotion(), ConfigurableJointMotion::Limited);
    EXPECT_TRUE(std::isinf(j->BreakForce()));
    EXPECT_TRUE(std::isinf(j->BreakTorque()));
    EXPECT_EQ(j->GetRotationDriveMode(), RotationDriveMode::Slerp);
    EXPECT_TRUE(std::isinf(j->SlerpDrive().maximumForce));
    EXPECT_EQ(j->SlerpDrive().positionSpring, 600.0f);
    EXPECT_EQ(j->SlerpDrive().positionDamper, 30.0f);
}

} // namespace
