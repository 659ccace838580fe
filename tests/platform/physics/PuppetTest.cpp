// The puppet: a ragdoll pinned to its animated skeleton stands, is carried, recovers and falls.
#include "platform/physics/Puppet.h"

#include "PhysicsFixture.h"
#include "platform/anim/Animator.h"
#include "platform/anim/HumanSkeleton.h"
#include "platform/anim/HumanoidAnimations.h"
#include "platform/physics/HumanoidRagdoll.h"
#include "platform/time/Time.h"

using namespace platform;
using testsupport::PhysicsTest;

namespace {

class PuppetTest : public PhysicsTest {
protected:
    void SetUp() override {
        Ground();
        figure = HumanoidRagdoll::Build("Fighter", {0, 0, 0});
        puppet = figure.GetPuppet();
        hips = figure.Bone("Hips");
        head = figure.Bone("Head");
    }
    float HeadTop() const { return head->WorldCenterOfMass().y + 0.11f; }
    float Tilt(const Rigidbody* bone) const { return math::Angle(bone->transform().Up(), math::Up()); }
    /// Advances by `seconds` of fixed steps, calling `each` before every step.
    template <class F>
    void Run(float seconds, F each) {
        const int steps = static_cast<int>(std::lround(seconds / Time::FixedDeltaTime()));
        for (int i = 0; i < steps; ++i) {
            each(i);
            engine.Step(Time::FixedDeltaTime());
        }
    }
    void Run(float seconds) {
        Run(seconds, [](int) {});
    }

    HumanoidRagdoll figure;
    Puppet* puppet = nullptr;
    Rigidbody* hips = nullptr;
    Rigidbody* head = nullptr;
};

TEST_F(PuppetTest, StandsUprightWithFullPinWeightAtBothStepLengths) {
    Run(5);
    EXPECT_NEAR(HeadTop(), figure.RestHeadHeight(), 0.02f * figure.RestHeadHeight());
    EXPECT_LT(Tilt(hips), 5.0f);
    EXPECT_LT(Tilt(head), 5.0f);
    Time::SetFixedDeltaTime(0.001f);
    Run(0.5f);
    EXPECT_NEAR(HeadTop(), figure.RestHeadHeight(), 0.02f * figure.RestHeadHeight());
    EXPECT_LT(Tilt(hips), 5.0f);
}

TEST_F(PuppetTest, StaysUprightWhileItsRootIsPushedAlongTheArena) {
    Run(1);
    Transform& mover = figure.AnimatedRoot()->transform();
    // Ramp to 3 m/s over 0.5 s, then keep going, with a steering push and a balance force on
    // the hips as the game applies them.
    float speed = 0;
    float worstTilt = 0;
    Run(3, [&](int) {
        speed = std::min(3.0f, speed + 6.0f * kDt);
        mover.SetPosition(mover.Position() + Vec3(speed * kDt, 0, 0));
        hips->AddForce(Vec3(150, 500, 0));
        worstTilt = std::max(worstTilt, Tilt(hips));
    });
    EXPECT_LT(worstTilt, 25.0f);
    EXPECT_LT(Tilt(hips), 10.0f);
    const Vec3 lag = puppet->TargetCenterOfMass() - puppet->CenterOfMass();
    EXPECT_LT(std::fabs(lag.x), 0.35f);
    EXPECT_NEAR(puppet->CenterOfMass().x, mover.Position().x, 0.4f);
    EXPECT_GT(HeadTop(), 0.9f * figure.RestHeadHeight());
}

TEST_F(PuppetTest, RecoversAfterAKnockBack) {
    Run(1);
    hips->AddForce({-10, 0, 0}, ForceMode::VelocityChange);
    float worstTilt = 0, furthest = 0;
    const float startX = puppet->CenterOfMass().x;
    Run(0.5f, [&](int) {
        worstTilt = std::max(worstTilt, std::max(Tilt(hips), Tilt(head)));
        furthest = std::min(furthest, puppet->CenterOfMass().x - startX);
    });
    EXPECT_LT(furthest, -0.05f); // it was knocked back
    EXPECT_LT(worstTilt, 30.0f);
    Run(1.5f);
    EXPECT_LT(Tilt(hips), 5.0f);
    EXPECT_NEAR(HeadTop(), figure.RestHeadHeight(), 0.03f * figure.RestHeadHeight());
    // Carried back under its animation.
    EXPECT_NEAR(puppet->CenterOfMass().x, puppet->TargetCenterOfMass().x, 0.1f);
}

TEST_F(PuppetTest, FallsWhenDeadAndWhenTheWeightDropsToZero) {
    Run(1);
    puppet->Kill();
    EXPECT_FALSE(puppet->IsAlive());
    EXPECT_EQ(puppet->PinWeight(), 1.0f); // the weight is kept, the pull is not
    Run(2);
    EXPECT_LT(hips->WorldCenterOfMass().y, 0.35f);
    EXPECT_LT(HeadTop(), 0.5f);
    // Alive again it pulls, but a weight of zero pulls nothing.
    puppet->Resurrect();
    puppet->SetPinWeight(-3);
    EXPECT_EQ(puppet->PinWeight(), 0.0f);
    Run(1);
    EXPECT_LT(HeadTop(), 0.5f);
    puppet->SetPinWeight(7);
    EXPECT_EQ(puppet->PinWeight(), 1.0f);
}

TEST_F(PuppetTest, FollowsThePosesItsAnimatorPlays) {
    GameObject* model = figure.AnimatedRoot();
    auto* animator = model->AddComponent<Animator>();
    animator->SetController(HumanoidAnimations::Controller());
    animator->SetAvatar(HumanSkeleton::FromBoneNames(model->transform()));
    Run(1);
    const float headTop = HeadTop();
    animator->SetTrigger("Victory");
    Run(1.5f);
    // Arms up: both forearms end above the head, and the body still stands.
    for (const char* arm : {"LeftLowerArm", "RightLowerArm"}) {
        EXPECT_GT(figure.Bone(arm)->WorldCenterOfMass().y, headTop - 0.1f) << arm;
    }
    EXPECT_GT(HeadTop(), 0.95f * figure.RestHeadHeight());
}

// Held once it stands, the figure follows its animated skeleton exactly as the pulls held it,
// taking no part in the simulation; let go, it is simulated again from there and stands on.
TEST_F(PuppetTest, AHeldFigureFollowsItsAnimationAsItStoodAndStandsOnWhenLetGo) {
    Run(2);
    Transform& animated = figure.AnimatedRoot()->transform();
    std::vector<Vec3> offsets;
    for (const auto& m : puppet->Muscles()) {
        offsets.push_back(m.bone->Position() - m.target->transform().Position());
    }
    const int64_t steps = World().StepCount();
    puppet->SetHeld(true);
    EXPECT_TRUE(puppet->IsHeld());
    float walked = 0;
    Run(1, [&](int i) { animated.SetPosition({walked = 0.002f * float(i), 0, 0}); });
    EXPECT_GT(World().StepCount(), steps);
    for (size_t i = 0; i < puppet->Muscles().size(); ++i) {
        const Puppet::Muscle& m = puppet->Muscles()[i];
        EXPECT_FALSE(m.bone->IsSimulated());
        EXPECT_LT(math::Distance(m.bone->Position() - m.target->transform().Position(), offsets[i]), 1e-4f)
            << m.bone->gameObject().name();
    }
    puppet->SetHeld(false);
    for (const auto& m : puppet->Muscles()) {
        EXPECT_TRUE(m.bone->IsSimulated());
    }
    Run(2);
    EXPECT_NEAR(HeadTop(), figure.RestHeadHeight(), 0.02f * figure.RestHeadHeight());
    EXPECT_LT(Tilt(hips), 5.0f);
    EXPECT_NEAR(hips->Position().x, walked, 0.03f);
}

} // namespace
