// Rigid body semantics: forces in the four modes, explosions, kinematic motion, transform sync,
// drag, angular speed cap, the fixed step.
#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/time/Time.h"

using namespace platform;
using testsupport::PhysicsTest;

namespace {

// The mode decides whether mass and step length enter the result, so each row carries its own
// hand-computed velocity instead of a formula that could repeat an error of the code under test.
struct ForceCase {
    ForceMode mode;
    Vec3 input;
    Vec3 expectedVelocity; // after one 0.02 s step, mass 2, no gravity
};

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, GiveTheExpectedVelocityAfterOneStep) {
    // With gravity on, one step would add -9.81 * 0.02 = -0.196 m/s to y, far outside the
    // tolerance.
    World().SetGravity(Vec3(0));
    auto* body = Box("Body", {0, 5, 0}, Vec3(1), 2)->GetComponent<Rigidbody>();
    body->AddForce(GetParam().input, GetParam().mode);
    Step();
    const Vec3 v = body->Velocity();
    EXPECT_NEAR(v.x, GetParam().expectedVelocity.x, 1e-4f);
    EXPECT_NEAR(v.y, GetParam().expectedVelocity.y, 1e-4f);
    EXPECT_NEAR(v.z, GetParam().expectedVelocity.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    All, ForceModes,
    ::testing::Values(ForceCase{ForceMode::Force, {100, 0, 0}, {1.0f, 0, 0}},        // 100/2*0.02
                      ForceCase{ForceMode::Acceleration, {100, 0, 0}, {2.0f, 0, 0}}, // 100*0.02
                      ForceCase{ForceMode::Impulse, {0, 0, 4}, {0, 0, 2}},           // 4/2
                      ForceCase{ForceMode::VelocityChange, {0, 3, 0}, {0, 3, 0}}));

// Mass 4 separates the modes: the impulse gives 8/4 = 2 m/s, while the velocity change adds its
// full 1 m/s whatever the mass. Both are read before any step, so they must not wait for the
// simulation.
TEST_F(PhysicsTest, ImpulseAndVelocityChangeActAtOnceAndForcesLastOneStep) {
    World().SetGravity(Vec3(0));
    auto* body = Box("Body", {0, 5, 0}, Vec3(1), 4)->GetComponent<Rigidbody>();
    body->AddForce({8, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(body->Velocity().x, 2.0f, 1e-5f);
    body->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(body->Velocity().x, 3.0f, 1e-5f);
    body->AddForce({400, 0, 0}); // 100 m/s2 for one step: +2 m/s
    Step();
    EXPECT_NEAR(body->Velocity().x, 5.0f, 1e-4f);
    Step(); // the force is gone
    EXPECT_NEAR(body->Velocity().x, 5.0f, 1e-4f);
    // The force changes the velocity before the position moves, so the first step already travels
    // at 5 m/s. Moving with the old velocity would give 3 * 0.02 + 5 * 0.02 = 0.16 instead of 0.2.
    EXPECT_NEAR(body->Position().x, 5 * 0.02f + 5 * 0.02f, 1e-3f);
}

// The tolerance is tight enough to tell the integrator apart from the exact curve: 50 steps fall
// 9.81 * 0.0004 * 1275 = 5.003 m, the closed formula g/2 only 4.905 m.
TEST_F(PhysicsTest, GravityAndFreeFallFollowTheFixedStep) {
    auto* body = Ball("Ball", {0, 100, 0}, 0.5f, 1)->GetComponent<Rigidbody>();
    Step(50); // one second
    EXPECT_NEAR(body->Velocity().y, -9.81f, 1e-3f);
    // Semi-implicit Euler: y = 100 - g dt^2 n(n+1)/2
    EXPECT_NEAR(body->transform().Position().y, 100 - 9.81f * kDt * kDt * 50 * 51 / 2, 1e-3f);
}

TEST_F(PhysicsTest, AChangedFixedStepTakesEffectAtTheNextStep) {
    auto* body = Ball("Ball", {0, 100, 0}, 0.5f, 1)->GetComponent<Rigidbody>();
    Step(); // one 0.02 s step
    // Counted after the first ordinary step, so the differences below cover only the steps taken
    // since the change.
    const int64_t before = World().StepCount();
    Time::SetFixedDeltaTime(0.001f);
    engine.Step(0.02f); // about twenty 1 ms steps in this frame (the frame loop's rounding decides)
    const int64_t small = World().StepCount() - before;
    EXPECT_GE(small, 19);
    EXPECT_LE(small, 20);
    // Velocity adds up g times the length of each step, so it shows which length was really used.
    // With 20 small steps that is -9.81 * (0.02 + 0.02) = -0.392.
    EXPECT_NEAR(body->Velocity().y, -9.81f * (0.02f + 0.001f * float(small)), 1e-4f);
    Time::SetFixedDeltaTime(0.02f);
    // Back at the long step, 0.04 s makes exactly two more steps. If the small frame ran only 19,
    // the millisecond or so left over is too little for a third.
    engine.Step(0.04f);
    EXPECT_EQ(World().StepCount() - before, small + 2);
    EXPECT_NEAR(body->Velocity().y, -9.81f * (0.06f + 0.001f * float(small)), 1e-4f);
}

// Paused, the world holds every body as it is; forces meant for the skipped steps do not pile up
// for the first step after, and a body moved by code meanwhile is placed when stepping resumes.
TEST_F(PhysicsTest, APausedWorldTakesNoStepsAndDropsTheForcesOfTheStepsItSkips) {
    World().SetGravity(Vec3(0, -10, 0));
    auto* falling = Ball("Falling", {0, 10, 0}, 0.5f, 1)->GetComponent<Rigidbody>();
    auto* pushed = Ball("Pushed", {5, 10, 0}, 0.5f, 2)->GetComponent<Rigidbody>();
    auto* moved = Ball("Moved", {-5, 10, 0}, 0.5f, 1)->GetComponent<Rigidbody>();
    Step();
    const Vec3 at = falling->Position();
    const Vec3 velocity = falling->Velocity();
    const int64_t steps = World().StepCount();

    World().SetPaused(true);
    EXPECT_TRUE(World().IsPaused());
    for (int i = 0; i < 10; ++i) {
        pushed->AddForce({200, 0, 0}); // 100 m/s2 for each step it is meant for
        Step();
    }
    moved->transform().SetPosition({-5, 3, 0});
    Step();
    EXPECT_EQ(falling->Position(), at);
    EXPECT_EQ(falling->Velocity(), velocity);
    EXPECT_EQ(World().StepCount(), steps);

    World().SetPaused(false);
    pushed->AddForce({200, 0, 0});
    Step();
    EXPECT_EQ(World().StepCount(), steps + 1);
    EXPECT_NEAR(pushed->Velocity().x, 100 * kDt, 1e-4f); // one step's worth, not eleven
    EXPECT_NEAR(falling->Velocity().y, velocity.y - 10 * kDt, 1e-4f);
    EXPECT_NEAR(moved->Position().y, 3 + moved->Velocity().y * kDt, 1e-4f);
}

// A body taken out of the simulation hangs where its transform puts it, still in the way of
// simulated bodies wherever it is moved; put back, it falls.
TEST_F(PhysicsTest, ABodyThatIsNotSimulatedStandsWhereItIsPlacedAndStillBlocks) {
    Ground();
    auto* held = Box("Held", {0, 3, 0}, {2, 0.2f, 2}, 5)->GetComponent<Rigidbody>();
    held->SetSimulated(false);
    held->AddForce({0, 500, 0});
    Step(25);
    EXPECT_EQ(held->Position(), Vec3(0, 3, 0));
    EXPECT_FALSE(held->IsSleeping());

    held->transform().SetPosition({4, 1, 0}); // by code: the next step places it there
    auto* ball = Ball("Ball", {4, 2, 0}, 0.25f, 1)->GetComponent<Rigidbody>();
    Step(100);
    EXPECT_EQ(held->Position(), Vec3(4, 1, 0));
    EXPECT_NEAR(ball->Position().y, 1.1f + 0.25f, 0.03f); // resting on top of it

    held->SetSimulated(true);
    Step(100);
    EXPECT_NEAR(held->Position().y, 0.1f, 0.03f); // fell to the ground
}

TEST_F(PhysicsTest, ExplosionFallsOffLinearlyWithTheDistanceToTheNearestPoint) {
    World().SetGravity(Vec3(0));
    // Closest points 2 m and 6 m from the centre; radius 8: strengths 0.75 and 0.25.
    auto* nearBody = Box("Near", {2.5f, 0, 0}, Vec3(1), 1)->GetComponent<Rigidbody>();
    // Far sits on the negative side, so the sign of its velocity checks that the push points away
    // from the centre.
    auto* farBody = Box("Far", {-6.5f, 0, 0}, Vec3(1), 1)->GetComponent<Rigidbody>();
    // Half the box is 0.5 m, so its nearest point is 9 m away, beyond the radius of 8, and the
    // body must stay still.
    auto* outside = Box("Outside", {0, 0, 9.5f}, Vec3(1), 1)->GetComponent<Rigidbody>();
    for (Rigidbody* rb : {nearBody, farBody, outside}) {
        // Mass is 1, so impulse and speed are the same number: 10 * (1 - 2/8) = 7.5 for the near
        // box and 10 * (1 - 6/8) = 2.5 for the far one.
        rb->AddExplosionForce(10, Vec3(0), 8, 0, ForceMode::Impulse);
    }
    EXPECT_NEAR(nearBody->Velocity().x, 7.5f, 1e-4f);
    EXPECT_NEAR(farBody->Velocity().x, -2.5f, 1e-4f);
    EXPECT_NEAR(glm::length(outside->Velocity()), 0, 1e-6f);
    // Pushed straight through the centre of mass: no spin.
    EXPECT_NEAR(glm::length(nearBody->AngularVelocity()), 0, 1e-4f);
}

TEST_F(PhysicsTest, ExplosionAsContinuousForceActsForOneStepAndTheUpwardModifierLifts) {
    World().SetGravity(Vec3(0));
    auto* body = Box("Body", {4.5f, 0, 0}, Vec3(1), 2)->GetComponent<Rigidbody>();
    // The last argument lowers only the point the push comes from; the falloff still uses the 4 m
    // to the real centre. No mode is passed, and the default acts as a continuous force, so the
    // velocity stays zero until the step.
    body->AddExplosionForce(100, Vec3(0), 10, 2);         // apparent centre 2 m below the real one
    EXPECT_NEAR(glm::length(body->Velocity()), 0, 1e-6f); // nothing before the step
    Step();
    const Vec3 v = body->Velocity();
    // |v| = 100 * (1 - 4/10) / 2 * 0.02 = 0.6, directed from (0,-2,0) to the point (4,0,0).
    EXPECT_NEAR(glm::length(v), 0.6f, 1e-3f);
    // A speed of 0.6 along (4, 2, 0) splits into about 0.54 in x and 0.27 in y, which the two
    // lower bounds leave some room for.
    EXPECT_GT(v.y, 0.2f);
    EXPECT_GT(v.x, 0.5f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    Ground();
    auto* pusher = Box("Pusher", {-2, 0.5f, 0}, Vec3(1), 0, true)->GetComponent<Rigidbody>();
    // The facing sides start 1.05 m apart, so at 0.04 m per step the pusher reaches the crate
    // after about 26 of its 100 moves and pushes it for the rest.
    auto* crate = Box("Crate", {0.05f, 0.5f, 0}, Vec3(1), 1)->GetComponent<Rigidbody>();
    Step(5);
    for (int i = 0; i < 100; ++i) {
        // Moved by its transform at 2 m/s.
        pusher->transform().SetPosition(pusher->transform().Position() + Vec3(2 * kDt, 0, 0));
        Step();
    }
    // 100 moves of 2 * 0.02 m cover 4 m, from -2 to 2; contact with the crate must not hold a
    // kinematic body back.
    EXPECT_NEAR(pusher->transform().Position().x, 2, 1e-4f);
    EXPECT_NEAR(pusher->Velocity().x, 2, 0.05f); // Bullet derives it from the moves
    // The crate was pushed ahead of the pusher, not through it.
    EXPECT_GT(crate->transform().Position().x, pusher->transform().Position().x + 0.9f);
    EXPECT_GT(crate->Velocity().x, 1.0f);
}

TEST_F(PhysicsTest, DynamicPoseIsWrittenToTheTransformAndAMovedTransformTeleportsTheBody) {
    World().SetGravity(Vec3(0));
    auto* body = Box("Body", {0, 0, 0}, Vec3(1), 1)->GetComponent<Rigidbody>();
    // Any angular drag would eat into the 0.2 rad turn expected below.
    body->SetAngularDrag(0);
    body->SetVelocity({1, 0, 0});
    body->SetAngularVelocity({0, 1, 0});
    Step(10);
    EXPECT_NEAR(body->transform().Position().x, 0.2f, 1e-4f);
    // 1 rad/s for ten steps of 0.02 s is 0.2 rad, about 11.46 degrees.
    EXPECT_NEAR(math::Angle(body->transform().Rotation(), math::Identity()), 0.2f * math::Rad2Deg, 0.05f);
    // Writing the transform from outside must win over the simulated pose. The next step then
    // starts from 10 and adds 1 * 0.02, hence 10.02.
    body->transform().SetPosition({10, 0, 0});
    Step();
    EXPECT_NEAR(body->transform().Position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(body->Velocity().x, 1, 1e-4f); // velocity kept
}

TEST_F(PhysicsTest, CentreOfMassOfOffsetCollidersAndChildColliders) {
    World().SetGravity(Vec3(0));
    auto* go = GameObject::Create("Body");
    auto* rb = go->AddComponent<Rigidbody>();
    auto* a = go->AddComponent<BoxCollider>();
    a->SetCenter({1, 0, 0});
    auto* child = GameObject::Create("Part", &go->transform());
    // The child's box lies at x = -1 and the parent's own, through its centre offset, at x = +1.
    // Equal volumes share the mass evenly, so the common centre falls on the origin.
    child->transform().SetLocalPosition({-1, 0, 0});
    child->AddComponent<BoxCollider>();
    Step();
    EXPECT_EQ(rb->Colliders().size(), 2u);
    EXPECT_NEAR(glm::length(rb->CenterOfMass()), 0, 1e-5f);
    // Two unit boxes 2 m apart, mass 1: I_yy = 2 * (0.5 * (1/6) + 0.5 * 1) = 1/6 + 1.
    EXPECT_NEAR(rb->InertiaTensor().y, 1.0f / 6 + 1, 1e-4f);
    // Both boxes lie on the x axis, so their distance adds nothing around it and only their own 2
    // * 0.5 * 1/6 remains.
    EXPECT_NEAR(rb->InertiaTensor().x, 1.0f / 6, 1e-4f);
    // An off-centre collider alone moves the centre of mass.
    child->SetActive(false);
    Step();
    // Only the box at x = 1 is left. The object itself still stands at the origin, so the local
    // and the world centre agree.
    EXPECT_NEAR(rb->CenterOfMass().x, 1, 1e-5f);
    EXPECT_NEAR(rb->WorldCenterOfMass().x, 1, 1e-5f);
}

TEST_F(PhysicsTest, DragSlowsAndMaxAngularVelocityCaps) {
    World().SetGravity(Vec3(0));
    auto* body = Box("Body", {0, 0, 0}, Vec3(1), 1)->GetComponent<Rigidbody>();
    body->SetDrag(1);
    body->SetAngularDrag(0);
    body->SetVelocity({10, 0, 0});
    body->SetAngularVelocity({0, 30, 0});
    Step();
    // Drag divides by 1 + drag * dt, giving 9.804. The other common form, multiplying by 1 - drag
    // * dt, gives 9.8 and misses the tolerance.
    EXPECT_NEAR(body->Velocity().x, 10 / (1 + 0.02f), 1e-3f);
    EXPECT_NEAR(glm::length(body->AngularVelocity()), 7, 1e-3f); // default cap
    body->SetMaxAngularVelocity(50);
    // The spin has to be set again: the earlier step cut it to 7, and a higher cap does not bring
    // the lost speed back.
    body->SetAngularVelocity({0, 30, 0});
    Step();
    EXPECT_NEAR(glm::length(body->AngularVelocity()), 30, 1e-3f);
}

TEST_F(PhysicsTest, SwitchingKinematicTakesEffectAtOnce) {
    auto* body = Box("Body", {0, 10, 0}, Vec3(1), 1, true)->GetComponent<Rigidbody>();
    Step(10);
    EXPECT_NEAR(body->transform().Position().y, 10, 1e-6f); // kinematic: gravity does nothing
    body->AddForce({0, 100, 0}, ForceMode::Impulse);        // ignored while kinematic
    body->SetIsKinematic(false);
    body->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    // Exactly 5 shows that the impulse sent while kinematic was dropped, not stored; at mass 1 it
    // would have added 100.
    EXPECT_NEAR(body->Velocity().y, 5, 1e-5f);
    Step();
    EXPECT_NEAR(body->Velocity().y, 5 - 9.81f * kDt, 1e-4f);
}

TEST_F(PhysicsTest, BodiesRestOnABoxGroundAtBothStepLengths) {
    for (float dt : {0.02f, 0.001f}) {
        Time::SetFixedDeltaTime(dt);
        auto* ground = Ground();
        std::vector<Rigidbody*> boxes;
        for (int i = 0; i < 20; ++i) {
            // Five columns and four rows 0.5 m apart keep the 0.2 m cubes from touching, so each
            // one lands on the ground alone. Integer division i / 5 gives the row, and later rows
            // start higher, up to 1.4 m.
            boxes.push_back(Box("Cube",
                                {float(i % 5) * 0.5f, 0.5f + float(i / 5) * 0.3f, float(i / 5) * 0.5f},
                                Vec3(0.2f), 0.5f)
                                ->GetComponent<Rigidbody>());
        }
        // The highest cube falls 1.3 m in about half a second, which leaves well over a second to
        // settle. The short step needs some 2000 steps for the same time.
        engine.Advance(2.0f, 0.02f);
        for (Rigidbody* b : boxes) {
            EXPECT_NEAR(b->transform().Position().y, 0.1f, 0.01f) << "dt " << dt;
            GameObject::Destroy(&b->gameObject());
        }
        GameObject::Destroy(&ground->gameObject());
        // Destruction is carried out at the end of a frame, so this step clears the old ground and
        // cubes before the next pass builds new ones.
        Step();
    }
}

TEST_F(PhysicsTest, DestroyingAndDeactivatingObjectsRemovesThemFromTheWorld) {
    auto* ground = Ground();
    auto* crate = Box("Crate", {0, 0.5f, 0}, Vec3(1), 1);
    Step();
    const int objects = World().ObjectCount();
    crate->gameObject().SetActive(false);
    // No step lies between the call and this check: deactivation must take the body out of the
    // world at once.
    EXPECT_EQ(World().ObjectCount(), objects - 1);
    crate->gameObject().SetActive(true);
    Step();
    EXPECT_EQ(World().ObjectCount(), objects);
    GameObject::Destroy(&ground->gameObject());
    Step(); // destroyed at the end of that frame
    Step();
    EXPECT_EQ(World().ObjectCount(), objects - 1);
    // Without ground the crate falls.
    Step(10);
    // The crate rested at 0.5; ten steps of free fall lower it by about 0.22 m.
    EXPECT_LT(crate->transform().Position().y, 0.4f);
}

} // namespace
