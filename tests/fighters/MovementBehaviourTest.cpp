/*
 * Checks that a mover travels along its own forward axis at a speed taken from its stats, and
 * halts at a fixed bound. The fixture builds a turned kinematic body and ticks the movement from a
 * physics hook, so distance comes from whole steps of simulated time. The tests set a direction,
 * run one or two seconds and compare the position with speed times time.
 */
#include "fighters/MovementBehaviour.h"

#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using stompix::CharData;
using stompix::MovementBehaviour;

class MovementBehaviourTest : public testsupport::PhysicsTest {
protected:
    GameObject* Mover(const Vec3& at, float yaw) {
        auto* go = GameObject::Create("Mover");
        go->transform().SetPositionAndRotation(at, math::Euler(0, yaw, 0));
        // Kinematic, so gravity does not pull the mover down and the check on y sees the movement
        // alone.
        go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        return go;
    }
    // Ticks `movement` once per physics step, as the body does.
    void Drive(MovementBehaviour& movement) {
        // The hook keeps a reference, so no physics step may run once the movement has gone out of
        // scope.
        engine.AddHook(FramePhase::Physics, [&movement] { movement.Tick(); });
    }
    // One second of 0.02 s physics steps.
    void RunSecond() { Step(50); }
};

TEST_F(MovementBehaviourTest, FullSpeedForOneSecondCoversTenUnitsAlongTheMoversForward) {
    auto stat = std::make_shared<CharData>("F", nullptr, 100, 25, 100);
    auto* mover = Mover({-5, 1, 2}, 90); // forward +x
    MovementBehaviour movement(mover->transform(), stat);
    movement.Initialize();
    Drive(movement);
    movement.SetMovementDirection(1);
    RunSecond();
    EXPECT_NEAR(mover->transform().Position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(mover->transform().Position().y, 1.0f, 1e-5f);
    EXPECT_NEAR(mover->transform().Position().z, 2.0f, 1e-5f);
    // At ten units per second this would take x from 5 to 15, so the equality below holds only
    // through the bound.
    RunSecond();
    EXPECT_FLOAT_EQ(mover->transform().Position().x, MovementBehaviour::MaxPosition);
}

TEST_F(MovementBehaviourTest, AMoverFacingLeftWalksLeftAndStopsAtTheBound) {
    auto stat = std::make_shared<CharData>("F", nullptr, 100, 25, 100);
    auto* mover = Mover({0, 0, 0}, -90); // forward -x
    MovementBehaviour movement(mover->transform(), stat);
    movement.Initialize();
    Drive(movement);
    movement.SetMovementDirection(5); // stored as 1
    EXPECT_FLOAT_EQ(movement.MovementDirection(), 1.0f);
    RunSecond();
    RunSecond();
    EXPECT_FLOAT_EQ(mover->transform().Position().x, -MovementBehaviour::MaxPosition);
}

TEST_F(MovementBehaviourTest, SpeedFollowsTheStatsAndDisposeStops) {
    auto stat = std::make_shared<CharData>("F", nullptr, 100, 25, 25);
    auto* mover = Mover({0, 0, 0}, 90);
    MovementBehaviour movement(mover->transform(), stat);
    EXPECT_FLOAT_EQ(movement.Speed(), 2.5f);
    movement.Initialize();
    Drive(movement);
    // Direction scales the speed: -0.8 times 2.5 units per second gives -2 after one second.
    movement.SetMovementDirection(-0.8f);
    RunSecond();
    EXPECT_NEAR(mover->transform().Position().x, -2.0f, 1e-3f);
    movement.Dispose();
    RunSecond();
    EXPECT_NEAR(mover->transform().Position().x, -2.0f, 1e-3f);
}

} // namespace
