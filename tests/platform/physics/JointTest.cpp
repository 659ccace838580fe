// Configurable joints: drives towards a target rotation, limits, locked axes, breaking.
#include "PhysicsFixture.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <vector>

using namespace platform;
using testsupport::PhysicsTest;

namespace {

// Shared scene for the joint tests. Hinge builds a kinematic upper block and a dynamic lower one
// and keeps both in the members, so the members are null until Hinge or the test itself fills
// them. The lower block starts unrotated, which lets the tests compare its world rotation directly
// with the expected turn.
class Joints : public PhysicsTest {
protected:
    /// A fixed upper block and a lower block hanging from it by a joint at the lower block's top.
    ConfigurableJoint* Hinge(bool gravity = false) {
        // Without gravity only the joint and the torques a test adds turn the block. With
        // `gravity` true the world's gravity stays as it was.
        if (!gravity) {
            World().SetGravity(Vec3(0));
        }
        upper = Box("Upper", {0, 2, 0}, {0.4f, 0.4f, 0.4f}, 0, true)->GetComponent<Rigidbody>();
        lower = Box("Lower", {0, 1.3f, 0}, {0.2f, 1.0f, 0.2f}, 2)->GetComponent<Rigidbody>();
        // No angular drag, so damping seen in a test comes from the joint and not from the body.
        lower->SetAngularDrag(0);
        // The anchor lands at y = 1.3 + 0.5 = 1.8, which is also the underside of the upper block
        // (2 - 0.2).
        return Join(*lower, *upper, {0, 0.5f, 0});
    }
    /// A joint on `body` to `connected` at `anchor` (in the body's space) with its linear axes locked.
    static ConfigurableJoint* Join(Rigidbody& body, Rigidbody& connected, const Vec3& anchor) {
        auto* j = body.gameObject().AddComponent<ConfigurableJoint>();
        j->SetConnectedBody(&connected);
        j->SetAnchor(anchor);
        // Only the linear axes are set here; tests that need angular limits or locks set those
        // themselves on the returned joint.
        j->SetXMotion(ConfigurableJointMotion::Locked);
        j->SetYMotion(ConfigurableJointMotion::Locked);
        j->SetZMotion(ConfigurableJointMotion::Locked);
        return j;
    }
    // Repeats the anchor that Hinge passes to Join, so it fits only a lower block built by Hinge.
    Vec3 AnchorWorld() const { return lower->transform().TransformPoint({0, 0.5f, 0}); }

    Rigidbody* upper = nullptr;
    Rigidbody* lower = nullptr;
};

// One drive setup. The axis and secondary axis must not be parallel, because the test normalizes
// their cross product.
struct TargetCase {
    Vec3 axis;
    Vec3 secondary;
    RotationDriveMode mode;
    Vec3 targetEuler;
};

class JointTargets : public Joints, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(JointTargets, DrivesTurnTheBodyToTheInverseOfTheTargetInJointSpace) {
    const TargetCase& c = GetParam();
    ConfigurableJoint* j = Hinge();
    j->SetAxis(c.axis);
    j->SetSecondaryAxis(c.secondary);
    // All three drives get the same values, so the case's mode alone decides which of them act and
    // the expected pose is the same either way.
    const JointDrive drive{800, 40};
    j->SetSlerpDrive(drive);
    j->SetAngularXDrive(drive);
    j->SetAngularYZDrive(drive);
    j->SetRotationDriveMode(c.mode);
    const Quat target = math::Euler(c.targetEuler);
    j->SetTargetRotation(target);
    // 150 steps of 0.02 s give the drive 3 s to settle before the pose is checked.
    Step(150);
    // Joint space: x = axis, z = axis x secondary, y = z x x.
    const Vec3 x = glm::normalize(c.axis);
    // For axis (0, 0, 1) and secondary (0, 1, 0) this gives z = (-1, 0, 0) and y = (0, 1, 0), so a
    // turn about joint z is a turn about world -x.
    const Vec3 z = glm::normalize(glm::cross(x, c.secondary));
    // The three vectors are the matrix columns, so `basis` takes joint space to world space.
    const Quat basis = glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
    // Undo the basis, turn by the inverse target, then apply the basis again. In the first case
    // the basis is identity, so a target of 30 degrees about x ends at -30 degrees.
    const Quat expected = basis * glm::inverse(target) * glm::inverse(basis); // start is identity
    EXPECT_LT(math::Angle(lower->transform().Rotation(), expected), 2.0f);
    EXPECT_LT(math::Distance(AnchorWorld(), {0, 1.8f, 0}), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    All, JointTargets,
    ::testing::Values(TargetCase{{1, 0, 0}, {0, 1, 0}, RotationDriveMode::Slerp, {30, 0, 0}},
                      TargetCase{{1, 0, 0}, {0, 1, 0}, RotationDriveMode::Slerp, {0, 40, 0}},
                      TargetCase{{1, 0, 0}, {0, 1, 0}, RotationDriveMode::Slerp, {0, 0, -25}},
                      TargetCase{{1, 0, 0}, {0, 1, 0}, RotationDriveMode::XYAndZ, {20, -30, 15}},
                      TargetCase{{0, 0, 1}, {0, 1, 0}, RotationDriveMode::Slerp, {-20, 10, 35}},
                      TargetCase{{0, 1, 0}, {1, 0, 0}, RotationDriveMode::XYAndZ, {45, 0, 10}}));

TEST_F(Joints, AStiffDriveHoldsALightBoneAgainstGravityAtLongSteps) {
    // A light forearm held out level: Bullet's own spring would sag far below its strength.
    World().SetGravity({0, -9.81f, 0});
    upper = Box("Upper", {0, 2, 0}, Vec3(0.2f), 0, true)->GetComponent<Rigidbody>();
    lower = Box("Lower", {0, 1.75f, 0}, {0.06f, 0.3f, 0.06f}, 1)->GetComponent<Rigidbody>();
    auto* j = lower->gameObject().AddComponent<ConfigurableJoint>();
    j->SetConnectedBody(upper);
    j->SetAnchor({0, 0.15f, 0});
    j->SetXMotion(ConfigurableJointMotion::Locked);
    j->SetYMotion(ConfigurableJointMotion::Locked);
    j->SetZMotion(ConfigurableJointMotion::Locked);
    j->SetRotationDriveMode(RotationDriveMode::Slerp);
    j->SetSlerpDrive({2000, 20});
    // About z, a swing axis (the twist is the Euler middle axis and must stay away from 90).
    const Quat level = math::Euler(0, 0, 90); // the forearm points sideways
    // The drive turns the body to the inverse of its target, so the wanted pose goes in inverted.
    j->SetTargetRotation(glm::inverse(level));
    // The first pass must lift the forearm from hanging to level; the second starts from that pose
    // and must keep it with 1 ms steps.
    for (float dt : {0.02f, 0.001f}) {
        Time::SetFixedDeltaTime(dt);
        engine.Advance(1.0f, 0.02f);
        EXPECT_LT(math::Angle(lower->transform().Rotation(), level), 3.0f) << dt;
    }
}

TEST_F(Joints, TwistLimitsHoldBothWays) {
    ConfigurableJoint* j = Hinge();
    // With y and z locked, twist is the only rotation left.
    j->SetAngularXMotion(ConfigurableJointMotion::Limited);
    j->SetAngularYMotion(ConfigurableJointMotion::Locked);
    j->SetAngularZMotion(ConfigurableJointMotion::Locked);
    j->SetLowAngularXLimit({-10});
    j->SetHighAngularXLimit({40});
    // A positive twist about the joint's x axis (world x here) stops at the high limit.
    for (int i = 0; i < 100; ++i) {
        // Added again before each step, because a continuous torque acts for one step only.
        lower->AddTorque({3, 0, 0});
        Step();
    }
    EXPECT_NEAR(math::Angle(lower->transform().Rotation(), math::Euler(40, 0, 0)), 0, 2.0f);
    // The way back is longer, 50 degrees from 40 to -10, hence more steps.
    for (int i = 0; i < 150; ++i) {
        lower->AddTorque({-3, 0, 0});
        Step();
    }
    EXPECT_NEAR(math::Angle(lower->transform().Rotation(), math::Euler(-10, 0, 0)), 0, 2.0f);
}

TEST_F(Joints, SwingLimitsAndLockedAxes) {
    ConfigurableJoint* j = Hinge();
    j->SetAngularXMotion(ConfigurableJointMotion::Locked);
    j->SetAngularYMotion(ConfigurableJointMotion::Locked);
    j->SetAngularZMotion(ConfigurableJointMotion::Limited);
    j->SetAngularZLimit({30});
    for (int i = 0; i < 100; ++i) {
        lower->AddTorque({2, 2, 4}); // only the z part can act
        Step();
    }
    // Comparing the whole rotation also catches any turn that leaks into the locked x and y axes.
    EXPECT_NEAR(math::Angle(lower->transform().Rotation(), math::Euler(0, 0, 30)), 0, 2.0f);
}

TEST_F(Joints, APendulumKeepsItsAnchorAndSwings) {
    Hinge(true);
    lower->SetVelocity({2, 0, 0});
    float maxX = 0;
    for (int i = 0; i < 100; ++i) {
        Step();
        // Checked after every step, so a joint that opens briefly and closes again still fails.
        EXPECT_LT(math::Distance(AnchorWorld(), {0, 1.8f, 0}), 0.01f);
        // The furthest point is kept because the block may be swinging back when the loop ends.
        maxX = std::max(maxX, lower->transform().Position().x);
    }
    EXPECT_GT(maxX, 0.2f);
}

TEST_F(Joints, AJointToTheWorldHoldsWhereItWasMade) {
    World().SetGravity({0, -9.81f, 0});
    auto* body = Box("Hanging", {3, 5, 0}, Vec3(0.5f), 1)->GetComponent<Rigidbody>();
    // No connected body is set, so the joint ties the block to a fixed point in the world.
    auto* j = body->gameObject().AddComponent<ConfigurableJoint>();
    j->SetAnchor({0, 0.25f, 0});
    j->SetXMotion(ConfigurableJointMotion::Locked);
    j->SetYMotion(ConfigurableJointMotion::Locked);
    j->SetZMotion(ConfigurableJointMotion::Locked);
    // In these 50 steps a free block would fall about 5 m.
    Step(50);
    EXPECT_LT(math::Distance(body->transform().TransformPoint({0, 0.25f, 0}), {3, 5.25f, 0}), 0.01f);
    // The test never sets the connected anchor; the joint derives it in world space, 5 + 0.25 =
    // 5.25.
    EXPECT_NEAR(j->ConnectedAnchor().y, 5.25f, 1e-4f);
}

TEST_F(Joints, BreaksAboveItsBreakForceAndIsDestroyed) {
    ConfigurableJoint* j = Hinge(true);
    j->SetBreakForce(10); // the body weighs 19.6 N
    // The Ref turns false once the joint is destroyed, which the raw pointer cannot show.
    Ref<ConfigurableJoint> ref(j);
    Step(3);
    EXPECT_FALSE(ref);
    Step(20);
    // Held, the block would stay at 1.3; 20 steps of free fall take it down by about 0.8 m.
    EXPECT_LT(lower->transform().Position().y, 1.2f);
}

TEST_F(Joints, HoldsBelowItsBreakForce) {
    ConfigurableJoint* j = Hinge(true);
    j->SetBreakForce(100);
    Ref<ConfigurableJoint> ref(j);
    Step(30);
    EXPECT_TRUE(ref);
    EXPECT_FALSE(j->IsBroken());
}

} // namespace

// A chain of limbs with a heavy end, struck hard: its joints open at most a little. Slow motion's
// steps, a twentieth as long, solve only a few iterations each (the bodies ask for 10) and keep
// the joints at least as tight as the normal steps with all ten.
TEST_F(Joints, ShortStepsWithFewIterationsHoldAChainAsTightAsNormalSteps) {
    // Written by the lambda during each run, so it has to be read before the next run overwrites
    // it.
    int iterations = 0;
    // Builds a chain, strikes its end, and returns the widest joint gap seen over 0.3 s, then
    // removes the chain.
    const auto widestGap = [&](float step, bool shortStepRule) {
        World().SetShortStepIterations(shortStepRule ? 0.02f : 0, 3);
        Time::SetFixedDeltaTime(step);
        GameObject* root = GameObject::Create("Chain");
        // Everything hangs under `root`, so destroying the root clears the whole chain.
        Rigidbody* above =
            Box("Anchor", {0, 3, 0}, Vec3(0.2f), 0, true, &root->transform())->GetComponent<Rigidbody>();
        std::vector<ConfigurableJoint*> joints;
        Rigidbody* last = nullptr;
        for (int i = 0; i < 4; ++i) {
            const float mass = i == 3 ? 20.0f : 8.0f;
            // Link centres are 0.4 apart and links 0.4 long, so each top meets the bottom of the
            // link above: link 0 at 2.8, link 1 at 2.4.
            last = Box("Link", {0, 2.6f - 0.4f * float(i), 0}, {0.1f, 0.4f, 0.1f}, mass, false,
                       &root->transform())
                       ->GetComponent<Rigidbody>();
            last->SetSolverIterations(10);
            ConfigurableJoint* j = Join(*last, *above, {0, 0.2f, 0});
            j->SetAngularXMotion(ConfigurableJointMotion::Limited);
            j->SetAngularYMotion(ConfigurableJointMotion::Limited);
            j->SetAngularZMotion(ConfigurableJointMotion::Limited);
            j->SetLowAngularXLimit({-30});
            j->SetHighAngularXLimit({30});
            j->SetAngularYLimit({30});
            j->SetAngularZLimit({30});
            joints.push_back(j);
            above = last;
        }
        engine.Step(step);
        // A velocity change ignores mass: the 20 kg end gains about 6.7 m/s at once.
        last->AddForce({6, 0, 3}, ForceMode::VelocityChange);
        float widest = 0;
        // Both runs cover the same simulated time, about 15 normal steps or 300 short ones.
        for (float t = 0; t < 0.3f; t += step) {
            const int64_t before = World().StepCount();
            engine.Step(step);
            // Rounding can leave a frame without a physics step, so the count is read only after a
            // real one.
            if (World().StepCount() != before) {
                iterations = World().BulletWorld().getSolverInfo().m_numIterations;
            }
            for (ConfigurableJoint* j : joints) {
                const Vec3 own = j->transform().TransformPoint(j->Anchor());
                // The matching point on the body above, 0.2 below its centre. For the anchor block
                // that is 3 - 0.2 = 2.8, so every gap starts at zero.
                const Vec3 other = j->ConnectedBody()->transform().TransformPoint({0, -0.2f, 0});
                widest = std::max(widest, math::Distance(own, other));
            }
        }
        GameObject::Destroy(root);
        // Destruction happens at the end of a frame; this step completes it before the next chain
        // is built in the same place.
        engine.Step(step);
        return widest;
    };
    const float normal = widestGap(0.02f, false);
    EXPECT_EQ(iterations, 10);
    const float slowed = widestGap(0.001f, true);
    EXPECT_EQ(iterations, 3);
    EXPECT_LT(normal, 0.05f);
    EXPECT_LE(slowed, normal);
    // The fixed step is global state, so the usual value is put back.
    Time::SetFixedDeltaTime(0.02f);
}
