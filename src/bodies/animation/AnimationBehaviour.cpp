/*
 * Drives one body's code-made motion: it bobs the two feet IK targets for walking, plays attacks
 * picked at random, and passes limb loss and victory on to the model animator. Initialize must
 * come after the animations and the PolyIk are set and while the feet are at rest, because it
 * samples their rest positions and builds _attacks from _animations. ToggleWalk and ToggleAttack
 * then share the IK switch: walking turns the feet on, attacking turns every group off. The
 * animator and the PolyIk may be absent, and each use checks for that.
 */
#include "bodies/animation/AnimationBehaviour.h"

#include "bodies/animation/PolyIk.h"
#include "platform/anim/Animator.h"
#include "platform/time/Random.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

namespace stompix {

// Hashes the parameter names once, so later calls pass an integer rather than a string.
AnimationBehaviour::AnimationBehaviour()
    : _leftLegGone(platform::Animator::StringToHash("LeftLegGone")),
      _rightLegGone(platform::Animator::StringToHash("RightLegGone")),
      _victoryKey(platform::Animator::StringToHash("Victory")) {}

void AnimationBehaviour::SetAnimator(platform::Animator* animator) {
    _animatedModelAnimator = animator;
}

platform::Animator* AnimationBehaviour::Animator() const {
    return _animatedModelAnimator.Get();
}

void AnimationBehaviour::SetPolyIk(PolyIk* polyIk) {
    _polyIk = polyIk;
}

PolyIk* AnimationBehaviour::GetPolyIk() const {
    return _polyIk.Get();
}

void AnimationBehaviour::Initialize(BodyBehaviour* body) {
    _body = body;
    if (PolyIk* ik = _polyIk.Get()) {
        if (ik->leftFootTarget) {
            _leftFootPos = ik->leftFootTarget->LocalPosition();
        }
        if (ik->rightFootTarget) {
            _rightFootPos = ik->rightFootTarget->LocalPosition();
        }
    }
    _attacks.clear();
    for (const auto& a : _animations) {
        // Keeps a type only if all its bits lie within Attack (15): LeftPunch gives 4 & 15 = 4 and
        // is kept, LeftStep gives 16 & 15 = 0 and is not. The list holds bare pointers;
        // _animations keeps the objects alive.
        if ((a->GetAnimationType() & AnimationType::Attack) == a->GetAnimationType()) {
            _attacks.push_back(a.get());
        }
    }
    for (const auto& a : _animations) {
        a->Initialize(body);
    }
    ToggleIk(false);
}

void AnimationBehaviour::ToggleIk(bool toggle) {
    if (PolyIk* ik = _polyIk.Get()) {
        ik->Toggle(IkTarget::All, toggle, true);
    }
}

void AnimationBehaviour::Stop() {
    for (const auto& a : _animations) {
        a->Reset();
    }
}

void AnimationBehaviour::ToggleWalk(bool toggle, float duration, float /*dir*/) {
    PolyIk* ik = _polyIk.Get();
    // Comes before the early return below, so that a walk whose feet lost their IK to ToggleAttack
    // gets it back even though _isWalking is still true.
    if (ik) {
        ik->Toggle(IkTarget::Feet, true, true);
    }
    if (_isWalking && toggle) {
        return;
    }
    _isWalking = toggle;
    platform::Transform* left = ik ? ik->leftFootTarget : nullptr;
    platform::Transform* right = ik ? ik->rightFootTarget : nullptr;
    // Running moves are killed before the feet are reset, or they would go on overwriting the rest
    // position.
    if (left) {
        platform::TransformTweens::Kill(*left);
    }
    if (right) {
        platform::TransformTweens::Kill(*right);
    }
    _leftStepTweener.Kill();
    _rightStepTweener.Kill();
    if (left) {
        left->SetLocalPosition(_leftFootPos);
    }
    if (right) {
        right->SetLocalPosition(_rightFootPos);
    }
    if (!toggle) {
        return;
    }
    const platform::Vec3 lift(0, 0.9f, 0);
    if (left) {
        _leftStepTweener = platform::TransformTweens::LocalMove(*left, _leftFootPos + lift, duration)
                               .SetEase(platform::Ease::Linear)
                               .SetLoops(-1, platform::LoopType::Yoyo);
    }
    // A delay of one rise makes the feet alternate: with a duration of 0.5 the left foot rises
    // until 0.5 s and sinks until 1 s, while the right one starts to rise at 0.5 s.
    if (right) {
        _rightStepTweener = platform::TransformTweens::LocalMove(*right, _rightFootPos + lift, duration)
                                .SetEase(platform::Ease::Linear)
                                .SetLoops(-1, platform::LoopType::Yoyo)
                                .SetDelay(duration);
    }
}

void AnimationBehaviour::ChangeWalkSpeed(float timeScale) {
    platform::TweenManager::ToTimeScale(_leftStepTweener, timeScale, 0.1f);
    platform::TweenManager::ToTimeScale(_rightStepTweener, timeScale, 0.1f);
}

void AnimationBehaviour::Victory() {
    if (platform::Animator* a = _animatedModelAnimator.Get()) {
        a->SetTrigger(_victoryKey);
    }
}

void AnimationBehaviour::ToggleAttack(bool toggle) {
    ToggleIk(false);
    if (!toggle) {
        Stop();
        return;
    }
    if (_attacks.empty()) {
        return;
    }
    _attacks[static_cast<size_t>(platform::Random::Index(_attacks.size()))]->Play();
}

void AnimationBehaviour::RemoveAttackType(BodyPart part) {
    AnimationType type;
    switch (part) {
    case BodyPart::LeftLeg:
        type = AnimationType::LeftKick;
        break;
    case BodyPart::RightLeg:
        type = AnimationType::RightKick;
        break;
    case BodyPart::LeftArm:
        type = AnimationType::LeftPunch;
        break;
    case BodyPart::RightArm:
        type = AnimationType::RightPunch;
        break;
    default:
        return;
    }
    for (auto it = _attacks.begin(); it != _attacks.end(); ++it) {
        // Only the pick list shrinks; the animation stays in _animations, so ChangeAnimation can
        // still play it. The return right after the erase matters, because the iterator is no
        // longer valid.
        if ((*it)->GetAnimationType() == type) {
            _attacks.erase(it);
            return;
        }
    }
}

void AnimationBehaviour::ChangeAnimation(AnimationType type) {
    for (const auto& a : _animations) {
        if (a->GetAnimationType() == type) {
            a->Play();
            return;
        }
    }
}

void AnimationBehaviour::LeftLegGone(bool toggle) {
    if (platform::Animator* a = _animatedModelAnimator.Get()) {
        a->SetBool(_leftLegGone, toggle);
    }
}

void AnimationBehaviour::RightLegGone(bool toggle) {
    if (platform::Animator* a = _animatedModelAnimator.Get()) {
        a->SetBool(_rightLegGone, toggle);
    }
}

} // namespace stompix
