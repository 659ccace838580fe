#pragma once
// Humanoid inverse kinematics of an animated model: every IK pass of its animator places the
// feet and hands on their targets (with knee and elbow poles), turns the head to a look-at
// target and applies bone rotation offsets. The weights fade in and out by named groups.
#include "bodies/animation/HumanBoneOffset.h"
#include "bodies/animation/IkTarget.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"

#include <map>
#include <vector>

namespace stompix {

class PolyIk : public platform::Component, public platform::AnimatorIkReceiver {
public:
    // Public fields, as content sets them.
    std::vector<HumanBoneOffset> rotationOffsets;
    platform::Transform* leftFootTarget = nullptr;
    platform::Transform* rightFootTarget = nullptr;
    platform::Transform* LeftHandTarget = nullptr;
    platform::Transform* rightHandTarget = nullptr;
    platform::Transform* lookAtTarget = nullptr;
    platform::Transform* leftFootPole = nullptr;
    platform::Transform* rightFootPole = nullptr;
    platform::Transform* LeftHandPole = nullptr;
    platform::Transform* rightHandPole = nullptr;
    float rotationWeightLeftFoot = 0;
    float rotationWeightRightFoot = 0;
    float rotationWeightLeftHand = 0;
    float rotationWeightRightHand = 0;
    float lookAtWeight = 0;
    float lookAtHeadWeight = 0;
    float LookAtEyesWeight = 0;
    float rightHandWeight = 0;
    float leftHandWeight = 0;
    float rightFootWeight = 0;
    float leftFootWeight = 0;
    bool leftFootIk = true;
    bool lookAtIk = true;
    bool rightHandIk = true;
    bool leftHandIk = true;
    bool rightFootIk = true;
    platform::Animator* animator = nullptr;

    /// Fades the weights of every group in `ikTarget` to 1 (toggle) or 0 over `duration`
    /// seconds, replacing a fade of the same group that is still running; rotation weights of
    /// the hands follow only with `rotateWeight`.
    void ToggleSmooth(IkTarget ikTarget, bool toggle, float duration = 0.5f, bool rotateWeight = true);
    /// ToggleSmooth over 0.01 s.
    void Toggle(IkTarget ikTarget, bool toggle, bool rotateWeight = true);

    void OnAnimatorIK(int layerIndex) override;

protected:
    /// Takes the animator on its own object; a rig that is not humanoid disables the component
    /// with "The rig needs to be humanoid for this script to work".
    void Start() override;

private:
    void Fade(IkTarget flag, float goal, float duration, bool rotateWeight);

    std::map<IkTarget, platform::Tween> _ikTweeners;
};

} // namespace stompix
