/*
 * Builds the clips, made of rotation keys alone, and the state machine that plays them, from
 * angles written in the code. One helper keys the raised-fists pose at a given time, the other
 * keys a one-legged pose at time zero and mirrors it by a sign. The controller builder calls the
 * clip factories and wires the results by the indices it gets back, so parameters and states must
 * be added before the transitions that name them.
 */
#include "platform/anim/HumanoidAnimations.h"

namespace platform {

namespace {
// Each path spells out the bones from the hips down, so renaming a bone in the rig means changing
// its path and those of the bones below it.
constexpr const char* kSpine = "Hips/Spine";
constexpr const char* kHead = "Hips/Spine/Head";
constexpr const char* kLeftUpperArm = "Hips/Spine/LeftUpperArm";
constexpr const char* kLeftLowerArm = "Hips/Spine/LeftUpperArm/LeftLowerArm";
constexpr const char* kRightUpperArm = "Hips/Spine/RightUpperArm";
constexpr const char* kRightLowerArm = "Hips/Spine/RightUpperArm/RightLowerArm";
constexpr const char* kLeftUpperLeg = "Hips/LeftUpperLeg";
constexpr const char* kLeftLowerLeg = "Hips/LeftUpperLeg/LeftLowerLeg";
constexpr const char* kRightUpperLeg = "Hips/RightUpperLeg";
constexpr const char* kRightLowerLeg = "Hips/RightUpperLeg/RightLowerLeg";

// Fists up in front of the chest.
void Guard(AnimationClip& clip, float time, float breathe) {
    // Idle passes 0, 3, 0, so the spine pitches 4, 7, 4 degrees while the arms hold still.
    clip.AddRotationKey(kSpine, time, math::Euler(4 + breathe, 0, 0));
    clip.AddRotationKey(kLeftUpperArm, time, math::Euler(-45, 0, -10));
    clip.AddRotationKey(kLeftLowerArm, time, math::Euler(-85, 0, 0));
    clip.AddRotationKey(kRightUpperArm, time, math::Euler(-45, 0, 10));
    clip.AddRotationKey(kRightLowerArm, time, math::Euler(-85, 0, 0));
}

void Stance(AnimationClip& clip, bool leftGone) {
    // Mirrors the roll angles: with the left leg gone the hips roll 8 and the spine -12, with the
    // right leg gone -8 and 12.
    const float side = leftGone ? 1.0f : -1.0f;
    // Leaning over the remaining leg, the lost one's stump lifted.
    clip.AddRotationKey("Hips", 0, math::Euler(0, 0, 8 * side));
    clip.AddRotationKey(kSpine, 0, math::Euler(10, 0, -12 * side));
    clip.AddRotationKey(leftGone ? kLeftUpperLeg : kRightUpperLeg, 0, math::Euler(-35, 0, 0));
    clip.AddRotationKey(leftGone ? kLeftLowerLeg : kRightLowerLeg, 0, math::Euler(40, 0, 0));
    // The standing leg hangs from the hips, so the opposite roll cancels theirs (8 - 8 = 0) and
    // keeps it upright.
    clip.AddRotationKey(leftGone ? kRightUpperLeg : kLeftUpperLeg, 0, math::Euler(0, 0, -8 * side));
    clip.AddRotationKey(kLeftUpperArm, 0, math::Euler(-20, 0, -25));
    clip.AddRotationKey(kRightUpperArm, 0, math::Euler(-20, 0, 25));
}
} // namespace

std::shared_ptr<const AnimationClip> HumanoidAnimations::Idle() {
    auto clip = std::make_shared<AnimationClip>("Idle", 2.0f, true);
    Guard(*clip, 0, 0);
    Guard(*clip, 1, 3);
    // Ends on the pose it began with, so the loop wraps without a jump.
    Guard(*clip, 2, 0);
    clip->AddRotationKey(kHead, 0, math::Euler(-4, 0, 0));
    return clip;
}

std::shared_ptr<const AnimationClip> HumanoidAnimations::Victory() {
    auto clip = std::make_shared<AnimationClip>("Victory", 0.6f, false);
    // The guard's upper arm angles, so the raise starts where Idle holds the arms.
    clip->AddRotationKey(kLeftUpperArm, 0, math::Euler(-45, 0, -10));
    clip->AddRotationKey(kRightUpperArm, 0, math::Euler(-45, 0, 10));
    clip->AddRotationKey(kLeftUpperArm, 0.6f, math::Euler(0, 0, -150));
    clip->AddRotationKey(kRightUpperArm, 0.6f, math::Euler(0, 0, 150));
    clip->AddRotationKey(kLeftLowerArm, 0.6f, math::Euler(0, 0, -15));
    clip->AddRotationKey(kRightLowerArm, 0.6f, math::Euler(0, 0, 15));
    clip->AddRotationKey(kHead, 0.6f, math::Euler(-15, 0, 0));
    return clip;
}

std::shared_ptr<const AnimationClip> HumanoidAnimations::LeftLegGone() {
    auto clip = std::make_shared<AnimationClip>("LeftLegGone", 0, false);
    Stance(*clip, true);
    return clip;
}

std::shared_ptr<const AnimationClip> HumanoidAnimations::RightLegGone() {
    auto clip = std::make_shared<AnimationClip>("RightLegGone", 0, false);
    Stance(*clip, false);
    return clip;
}

std::shared_ptr<AnimatorController> HumanoidAnimations::Controller(float blendSeconds) {
    using Mode = AnimatorConditionMode;
    auto c = std::make_shared<AnimatorController>();
    const int left = c->AddParameter("LeftLegGone", AnimatorParameterType::Bool);
    const int right = c->AddParameter("RightLegGone", AnimatorParameterType::Bool);
    const int victory = c->AddParameter("Victory", AnimatorParameterType::Trigger);
    const int layer = c->AddLayer("Base Layer", 1, true);
    const int idle = c->AddState(layer, "Idle", Idle());
    const int won = c->AddState(layer, "Victory", Victory());
    const int leftGone = c->AddState(layer, "LeftLegGone", LeftLegGone());
    const int rightGone = c->AddState(layer, "RightLegGone", RightLegGone());
    // Leaves from any state, so a win also shows from a one-legged stance. No transition leads
    // from Victory back to another state.
    c->AddTransition(layer, AnimatorController::kAnyState, won, {{victory, Mode::If, 0}}, blendSeconds);
    c->AddTransition(layer, idle, leftGone, {{left, Mode::If, 0}}, blendSeconds);
    c->AddTransition(layer, idle, rightGone, {{right, Mode::If, 0}}, blendSeconds);
    // Apart from a win, a stance is left only for Idle, so swapping one lost leg for the other
    // passes through Idle.
    c->AddTransition(layer, leftGone, idle, {{left, Mode::IfNot, 0}}, blendSeconds);
    c->AddTransition(layer, rightGone, idle, {{right, Mode::IfNot, 0}}, blendSeconds);
    // Losing the other leg as well keeps the stance of the first.
    return c;
}

} // namespace platform
