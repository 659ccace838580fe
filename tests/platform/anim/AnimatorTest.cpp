// The animator: hashed parameters, states and transitions, blending, clips.
#include "platform/anim/Animator.h"

#include "platform/anim/HumanoidAnimations.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace platform;

namespace {

// A single bone "Arm" under the animator, and a controller with two poses of it.
class AnimatorTest : public testsupport::EngineTest {
protected:
    // Builds the state machine the tests share. Down and Up fade into each other over 0.5 s as
    // Raise changes, and Wave leads from any state to Swing without a fade. Down is added first
    // and no start state is named, so playback begins there; adding another state before it could
    // change that.
    AnimatorTest() {
        rig = GameObject::Create("Rig");
        arm = GameObject::Create("Arm", &rig->transform());
        auto down =
            std::make_shared<AnimationClip>(AnimationClip::Pose("Down", {{"Arm", math::Euler(0, 0, 0)}}));
        auto up =
            std::make_shared<AnimationClip>(AnimationClip::Pose("Up", {{"Arm", math::Euler(0, 0, 90)}}));
        controller = std::make_shared<AnimatorController>();
        raise = controller->AddParameter("Raise", AnimatorParameterType::Bool);
        wave = controller->AddParameter("Wave", AnimatorParameterType::Trigger);
        const int layer = controller->AddLayer("Base", 1, false);
        const int sDown = controller->AddState(layer, "Down", down);
        const int sUp = controller->AddState(layer, "Up", up);
        // Turns the arm from 0 to 60 degrees and back within 1 s, so it stands at 30 degrees at
        // 0.25 s.
        auto swing = std::make_shared<AnimationClip>("Swing", 1.0f, true);
        swing->AddRotationKey("Arm", 0, math::Euler(0, 0, 0));
        swing->AddRotationKey("Arm", 0.5f, math::Euler(0, 0, 60));
        swing->AddRotationKey("Arm", 1.0f, math::Euler(0, 0, 0));
        const int sSwing = controller->AddState(layer, "Swing", swing);
        controller->AddTransition(layer, sDown, sUp, {{raise, AnimatorConditionMode::If, 0}}, 0.5f);
        controller->AddTransition(layer, sUp, sDown, {{raise, AnimatorConditionMode::IfNot, 0}}, 0.5f);
        controller->AddTransition(layer, AnimatorController::kAnyState, sSwing,
                                  {{wave, AnimatorConditionMode::If, 0}}, 0);
        animator = rig->AddComponent<Animator>();
        animator->SetController(controller);
    }
    // The angle away from the identity rotation, without a sign: 0 in Down and 90 in Up.
    float ArmAngle() const { return math::Angle(arm->transform().LocalRotation(), math::Identity()); }
    // A frame lasts 0.05 s, so ten of them make up one 0.5 s fade.
    void Frames(int n) { engine.Step(0.05f, n); }

    GameObject *rig, *arm;
    std::shared_ptr<AnimatorController> controller;
    Animator* animator;
    int raise = 0, wave = 0;
};

TEST(AnimatorHash, IsTheCrcOfTheName) {
    // The second name is put together at run time, so the hash must depend on the characters and
    // not on the address of a literal.
    EXPECT_EQ(Animator::StringToHash("Victory"), Animator::StringToHash(std::string("Vic") + "tory"));
    EXPECT_NE(Animator::StringToHash("LeftLegGone"), Animator::StringToHash("RightLegGone"));
    EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("123456789")),
              0xCBF43926u); // the CRC-32 check value
}

TEST_F(AnimatorTest, BoolParameterBlendsBetweenStatesOverTheTransition) {
    Frames(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Down"));
    EXPECT_NEAR(ArmAngle(), 0, 0.01f);
    animator->SetBool(raise, true);
    // Set through the id from AddParameter and read by name: both reach the same parameter.
    EXPECT_TRUE(animator->GetBool("Raise"));
    Frames(5); // half of the 0.5 s fade
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_NEAR(ArmAngle(), 45, 1.0f);
    // 5 + 6 = 11 frames make 0.55 s, one frame past the end of the fade, so rounding cannot leave
    // it unfinished.
    Frames(6);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Up"));
    EXPECT_NEAR(ArmAngle(), 90, 0.01f);
    animator->SetBool("Raise", false);
    // 12 frames make 0.6 s, again a little more than the fade back to Down needs.
    Frames(12);
    EXPECT_NEAR(ArmAngle(), 0, 0.01f);
}

TEST_F(AnimatorTest, TriggerFiresOneTransitionAndIsConsumed) {
    Frames(1);
    animator->SetTrigger(wave);
    // The transition has no duration, so a single frame is enough to arrive in Swing.
    Frames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Swing"));
    EXPECT_FALSE(animator->GetBool(wave)); // consumed
    // A looping clip keeps cycling: at 0.25 s and at 1.25 s it is at 30 degrees.
    animator->Play("Swing", 0, 0);
    engine.Step(0.25f);
    EXPECT_NEAR(ArmAngle(), 30, 0.5f);
    engine.Step(1.0f / 3, 3);
    EXPECT_NEAR(ArmAngle(), 30, 0.5f);
    // normalizedTime keeps counting over whole loops: 0.25 + 1 = 1.25, not 0.25 again.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.25f, 1e-3f);
}

TEST_F(AnimatorTest, UnknownParametersAreReportedAndIgnored) {
    testsupport::LogCapture log;
    animator->SetBool("Missing", true);
    EXPECT_FALSE(animator->GetBool("Missing"));
    animator->SetFloat(raise, 2.0f); // a bool, not a float
    // One report comes from the write and one from the read, so reading an unknown parameter is
    // logged as well and gives false.
    EXPECT_EQ(log.Count("does not exist"), 2);
    EXPECT_EQ(log.Count("is a bool"), 1);
    // The SetFloat with the wrong type was refused and left the bool as it was.
    EXPECT_FALSE(animator->GetBool(raise));
}

TEST_F(AnimatorTest, SpeedAndTimeScaleDriveThePlayback) {
    animator->Play("Swing");
    animator->SetSpeed(0.5f);
    // Speed and time scale multiply: 0.5 x 0.5 = 0.25 of real time.
    Time::SetTimeScale(0.5f);
    engine.Step(0.25f, 4); // 1 s of real time: 0.25 s of clip
    EXPECT_NEAR(ArmAngle(), 30, 0.5f);
}

TEST(HumanoidAnimationsController, HasTheGameParametersAndStates) {
    auto c = HumanoidAnimations::Controller();
    for (const char* name : {"LeftLegGone", "RightLegGone", "Victory"}) {
        EXPECT_NE(c->FindParameter(Animator::StringToHash(name)), nullptr) << name;
    }
    // As a trigger, Victory is consumed by the transition it fires and need not be set back.
    EXPECT_EQ(c->FindParameter(Animator::StringToHash("Victory"))->type, AnimatorParameterType::Trigger);
    for (const char* name : {"Idle", "Victory", "LeftLegGone", "RightLegGone"}) {
        // FindState gives an index, so 0 is a valid result and only a negative value means that
        // the state is missing.
        EXPECT_GE(c->FindState(0, name), 0) << name;
    }
    EXPECT_TRUE(c->Layers()[0].ikPass);
}

} // namespace
