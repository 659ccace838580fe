/*
 * Tests the slow motion that hits trigger, through its effect on the global time scale and fixed
 * step. Hits are counted, and every fourth one starts a slow motion of two real seconds unless one
 * is already running. Time scale and fixed step are shared by the whole engine, so both the normal
 * end and the destruction of the component must put them back to 1 and 0.02.
 */
#include "flow/TimeBehaviour.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "support/EngineFixture.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

namespace {

using namespace platform;
using stompix::TimeBehaviour;

class TimeBehaviourTest : public testsupport::EngineTest {
protected:
    void SetUp() override { time = GameObject::Create("Time")->AddComponent<TimeBehaviour>(); }
    void Hits(int n) {
        for (int i = 0; i < n; ++i) {
            time->DoSlowMotion();
        }
    }
    TimeBehaviour* time = nullptr;
};

TEST_F(TimeBehaviourTest, EveryFourthHitSlowsTheGameUnlessASlowMotionRuns) {
    Hits(3);
    EXPECT_FALSE(time->IsSlow());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    Hits(1); // 4th
    EXPECT_TRUE(time->IsSlow());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.05f);
    // The fixed step shrinks with the time scale, 0.05 * 0.02 = 0.001 s, so physics keeps its
    // number of steps per real second.
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.05f * 0.02f);
    Hits(4); // 8th arrives while slow: skipped, not made up later
    engine.Advance(2.1f);
    EXPECT_FALSE(time->IsSlow());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(Time::FixedDeltaTime(), 0.02f);
    Hits(3); // 9th to 11th
    EXPECT_FALSE(time->IsSlow());
    Hits(1); // 12th
    EXPECT_TRUE(time->IsSlow());
    // The total of 12 includes the four hits made during the slow motion: they count, though the
    // 8th starts nothing.
    EXPECT_EQ(time->SlowMotionCount(), 12);
}

// Slowed steps are a twentieth as long: they solve a few iterations where the bodies ask for ten.
TEST_F(TimeBehaviourTest, SlowedStepsSolveFewerIterationsThanTheBodiesAskFor) {
    auto* body = GameObject::Create("Body")->AddComponent<Rigidbody>();
    body->SetSolverIterations(10);
    const auto iterations = [] {
        return PhysicsWorld::Current().BulletWorld().getSolverInfo().m_numIterations;
    };
    engine.Step(0.02f);
    EXPECT_EQ(iterations(), 10);
    Hits(4);
    engine.Step(0.02f);
    EXPECT_EQ(iterations(), TimeBehaviour::SlowStepMinimumIterations);
    engine.Advance(2.1f);
    engine.Step(0.02f);
    EXPECT_EQ(iterations(), 10);
}

TEST_F(TimeBehaviourTest, TheSlowMotionLastsTwoRealSeconds) {
    Hits(4);
    // The two advances bracket the end: still slow at 1.9 s, over at 2.1 s, both in real time.
    engine.Advance(1.9f);
    EXPECT_TRUE(time->IsSlow());
    engine.Advance(0.2f);
    EXPECT_FALSE(time->IsSlow());
}

TEST_F(TimeBehaviourTest, SwitchedOffItCountsNothing) {
    time->SetSlowDownActive(false);
    Hits(8);
    EXPECT_EQ(time->SlowMotionCount(), 0);
    EXPECT_FALSE(time->IsSlow());
}

TEST_F(TimeBehaviourTest, DestroyedWhileSlowItRestoresNormalTime) {
    Hits(4);
    GameObject::Destroy(&time->gameObject());
    // The step gives the engine a frame to carry out the destruction before the globals are read.
    engine.Step(0.01f);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(Time::FixedDeltaTime(), 0.02f);
}

} // namespace
