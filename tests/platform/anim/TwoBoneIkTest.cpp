// The analytic two-bone solver and the look-at.
#include "platform/anim/TwoBoneIk.h"

#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

#include <cmath>

using namespace platform;

namespace {

// An arm hanging down: shoulder at (0, 1.5, 0), elbow 0.3 below, wrist 0.25 below that.
class Arm : public testsupport::EngineTest {
protected:
    // Each joint is a child of the one above it. The hand therefore starts at y = 1.5 - 0.3 - 0.25
    // = 0.95 and can get at most 0.55 away from the shoulder.
    Arm() {
        shoulder = GameObject::Create("Shoulder");
        shoulder->transform().SetPosition({0, 1.5f, 0});
        elbow = GameObject::Create("Elbow", &shoulder->transform());
        elbow->transform().SetLocalPosition({0, -0.3f, 0});
        wrist = GameObject::Create("Wrist", &elbow->transform());
        wrist->transform().SetLocalPosition({0, -0.25f, 0});
    }
    void Solve(const Vec3& goal, float weight = 1, const Vec3* hint = nullptr, float hintWeight = 1) {
        TwoBoneIk::Solve(shoulder->transform(), elbow->transform(), wrist->transform(), goal, weight, hint,
                         hintWeight);
    }
    Vec3 Hand() const { return wrist->transform().Position(); }
    // Looks at all four components, since a NaN in one of them is enough to spoil the rotation and
    // the bones below it.
    static bool Finite(const Quat& q) {
        return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
    }

    GameObject *shoulder, *elbow, *wrist;
};

TEST_F(Arm, ReachesReachableGoals) {
    // The goals lie between 0.3 - 0.25 = 0.05 and 0.55 from the shoulder, the range the two bones
    // can span. The farthest, (0.1, 1.0, 0), is about 0.51 away.
    const Vec3 goals[] = {
        {0.3f, 1.5f, 0.2f}, {0, 1.2f, 0.35f}, {-0.2f, 1.7f, 0.1f}, {0.1f, 1.0f, 0}, {0, 1.5f, 0.5f}};
    for (const Vec3& goal : goals) {
        // The arm is not reset in between, so each solve starts from the pose the last one left.
        Solve(goal);
        EXPECT_LT(math::Distance(Hand(), goal), 1e-3f) << goal.x << " " << goal.y << " " << goal.z;
        // Bone lengths are kept.
        EXPECT_NEAR(math::Distance(elbow->transform().Position(), shoulder->transform().Position()), 0.3f,
                    1e-4f);
        EXPECT_NEAR(math::Distance(Hand(), elbow->transform().Position()), 0.25f, 1e-4f);
    }
}

TEST_F(Arm, StretchesTowardsGoalsOutOfReachWithoutNaN) {
    // The goal is 2 away from the shoulder, far beyond the reach of 0.55.
    const Vec3 goal{2, 1.5f, 0};
    Solve(goal);
    const Vec3 s = shoulder->transform().Position();
    EXPECT_NEAR(math::Distance(Hand(), s), 0.55f, 1e-3f); // straight
    EXPECT_LT(math::Angle(Hand() - s, goal - s), 0.5f);   // towards it
    // Degenerate goals: on the shoulder, and not a number.
    Solve(s);
    // The goal on the shoulder gave no direction to aim in, and a NaN would spread through any
    // calculation that uses it.
    Solve(Vec3(NAN, 0, 0));
    EXPECT_TRUE(Finite(shoulder->transform().Rotation()));
    EXPECT_TRUE(Finite(elbow->transform().Rotation()));
    EXPECT_TRUE(std::isfinite(Hand().x));
    EXPECT_NEAR(math::Distance(Hand(), elbow->transform().Position()), 0.25f, 1e-4f);
}

TEST_F(Arm, WeightBlendsAndTheHintPicksTheBend) {
    const Vec3 start = Hand();
    const Vec3 goal{0, 1.25f, 0.3f};
    Solve(goal, 0.5f);
    // Half weight puts the hand in the middle of the straight line: (0, 0.95, 0) and (0, 1.25,
    // 0.3) give (0, 1.1, 0.15).
    EXPECT_LT(math::Distance(Hand(), (start + goal) * 0.5f), 1e-3f);
    // The elbow bends towards the hint on either side.
    for (const Vec3 hint : {Vec3(1, 1.3f, 0), Vec3(-1, 1.3f, 0)}) {
        Solve(goal, 1, &hint);
        EXPECT_LT(math::Distance(Hand(), goal), 1e-3f);
        // hint.x is 1 or -1, so the product is positive only when the elbow is on the side of the
        // hint.
        EXPECT_GT(elbow->transform().Position().x * hint.x, 0.05f);
    }
}

TEST_F(Arm, LookAtTurnsTheBoneWithinItsLimit) {
    // The wrist's forward (+z) towards a point to its side.
    Transform& w = wrist->transform();
    // The target is 90 degrees away from the forward axis: full weight turns by 90, half weight by
    // 45, and a limit of 30 stops the turn at 30.
    const Vec3 target = w.Position() + Vec3(1, 0, 0);
    TwoBoneIk::LookAt(w, math::Forward(), target, 1);
    EXPECT_LT(math::Angle(w.Forward(), Vec3(1, 0, 0)), 0.1f);
    // Back to the identity, so that the next turn is measured from the same start.
    w.SetRotation(math::Identity());
    TwoBoneIk::LookAt(w, math::Forward(), target, 0.5f);
    EXPECT_NEAR(math::Angle(w.Forward(), math::Forward()), 45, 0.1f);
    w.SetRotation(math::Identity());
    TwoBoneIk::LookAt(w, math::Forward(), target, 1, 30);
    EXPECT_NEAR(math::Angle(w.Forward(), math::Forward()), 30, 0.1f);
}

} // namespace
