/*
 * Feeds hand, foot and look-at goals to a humanoid animator and fades their weights in and out.
 * Two paths meet in the weight fields: Toggle and ToggleSmooth start tweens that write them over
 * time, and OnAnimatorIK reads them on each IK pass. Start looks up the animator, without which
 * the pass returns at once. Fades are kept per single flag in _ikTweeners, so each limb and the
 * head can change direction without disturbing the others.
 */
#include "bodies/animation/PolyIk.h"

#include "platform/log/Log.h"
#include "platform/tween/TweenManager.h"

namespace stompix {

using platform::AvatarIKGoal;
using platform::AvatarIKHint;

void PolyIk::Start() {
    animator = GetComponent<platform::Animator>();
    if (!animator || !animator->IsHuman()) {
        SetEnabled(false);
        platform::Log::Error("The rig needs to be humanoid for this script to work");
    }
}

void PolyIk::OnAnimatorIK(int /*layerIndex*/) {
    if (!animator) {
        return;
    }
    struct Limb {
        platform::Transform* target;
        bool on;
        float weight;
        float rotationWeight;
        AvatarIKGoal goal;
        platform::Transform* pole;
        AvatarIKHint hint;
    };
    // Rebuilt on every pass, so it picks up the weights the fades have written since the last one.
    const Limb limbs[] = {
        {leftFootTarget, leftFootIk, leftFootWeight, rotationWeightLeftFoot, AvatarIKGoal::LeftFoot,
         leftFootPole, AvatarIKHint::LeftKnee},
        {rightFootTarget, rightFootIk, rightFootWeight, rotationWeightRightFoot, AvatarIKGoal::RightFoot,
         rightFootPole, AvatarIKHint::RightKnee},
        {LeftHandTarget, leftHandIk, leftHandWeight, rotationWeightLeftHand, AvatarIKGoal::LeftHand,
         LeftHandPole, AvatarIKHint::LeftElbow},
        {rightHandTarget, rightHandIk, rightHandWeight, rotationWeightRightHand, AvatarIKGoal::RightHand,
         rightHandPole, AvatarIKHint::RightElbow},
    };
    for (const Limb& l : limbs) {
        // Skipping sends nothing to the animator, not even a zero weight, so a fade-out only
        // reaches it while the limb's switch is on.
        if (!l.target || !l.on) {
            continue;
        }
        animator->SetIKPositionWeight(l.goal, l.weight);
        animator->SetIKPosition(l.goal, l.target->Position());
        animator->SetIKRotation(l.goal, l.target->Rotation());
        animator->SetIKRotationWeight(l.goal, l.rotationWeight);
        // The hint shares the position weight, so the guidance of knee or elbow fades together
        // with its limb.
        if (l.pole) {
            animator->SetIKHintPosition(l.hint, l.pole->Position());
            animator->SetIKHintPositionWeight(l.hint, l.weight);
        }
    }
    if (lookAtTarget && lookAtIk) {
        animator->SetLookAtWeight(lookAtWeight, 0, lookAtHeadWeight, LookAtEyesWeight, 0);
        animator->SetLookAtPosition(lookAtTarget->Position());
    }
    for (const HumanBoneOffset& offset : rotationOffsets) {
        if (!offset.active) {
            continue;
        }
        if (platform::Transform* bone = animator->GetBoneTransform(offset.bone)) {
            animator->SetBoneLocalRotation(offset.bone, glm::inverse(bone->LocalRotation()) *
                                                            platform::math::Euler(offset.rotationOffset));
        }
    }
}

void PolyIk::Toggle(IkTarget ikTarget, bool toggle, bool rotateWeight) {
    // Even this short fade runs as a tween, so callers should not count on the weights having
    // changed when it returns.
    ToggleSmooth(ikTarget, toggle, 0.01f, rotateWeight);
}

void PolyIk::ToggleSmooth(IkTarget ikTarget, bool toggle, float duration, bool rotateWeight) {
    const float goal = toggle ? 1.0f : 0.0f;
    for (IkTarget flag :
         {IkTarget::LeftHand, IkTarget::RightHand, IkTarget::LeftFoot, IkTarget::RightFoot, IkTarget::Head}) {
        // A combined set splits into single flags: Feet (12) contains 4 and 8 and so starts two
        // fades, while None starts none.
        if (HasFlag(ikTarget, flag)) {
            Fade(flag, goal, duration, rotateWeight);
        }
    }
}

void PolyIk::Fade(IkTarget flag, float goal, float duration, bool rotateWeight) {
    auto it = _ikTweeners.find(flag);
    if (it != _ikTweeners.end()) {
        // The old tween must go first, or two would write the same weights. The new one continues
        // from the value reached: if a fade-in is cut off at 0.4, the fade-out runs from 0.4 to 0
        // and still takes the full duration.
        it->second.Kill();
        _ikTweeners.erase(it);
    }
    // Each group's fade starts from its current value and writes the values of the group.
    float start = 0;
    switch (flag) {
    case IkTarget::LeftHand:
        start = leftHandWeight;
        break;
    case IkTarget::RightHand:
        start = rightHandWeight;
        break;
    case IkTarget::LeftFoot:
        start = leftFootWeight;
        break;
    case IkTarget::RightFoot:
        start = rightFootWeight;
        break;
    default:
        // One start value serves all three head weights, so the first write brings the other two
        // into line with this one.
        start = lookAtWeight;
        break;
    }
    platform::Ref<PolyIk> self(this);
    // Holds a reference instead of a bare this, so a write that comes after the component is
    // destroyed is dropped.
    auto write = [self, flag, rotateWeight](float v) {
        PolyIk* p = self.Get();
        if (!p) {
            return;
        }
        switch (flag) {
        case IkTarget::LeftHand:
            p->leftHandWeight = v;
            if (rotateWeight) {
                p->rotationWeightLeftHand = v;
            }
            break;
        case IkTarget::RightHand:
            p->rightHandWeight = v;
            if (rotateWeight) {
                p->rotationWeightRightHand = v;
            }
            break;
        case IkTarget::LeftFoot:
            p->leftFootWeight = v;
            // Feet take the rotation weight whatever rotateWeight says; only the hands heed it.
            p->rotationWeightLeftFoot = v;
            break;
        case IkTarget::RightFoot:
            p->rightFootWeight = v;
            p->rotationWeightRightFoot = v;
            break;
        default:
            p->lookAtHeadWeight = v;
            p->lookAtWeight = v;
            p->LookAtEyesWeight = v;
            break;
        }
    };
    _ikTweeners[flag] = platform::TweenManager::FromTo(start, goal, duration, write).SetTarget(this);
}

} // namespace stompix
