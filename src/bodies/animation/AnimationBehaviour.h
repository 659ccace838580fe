#pragma once
// The animation record of one body: walking steps of the feet IK targets, random attacks (tween
// or physics motions), the attacks lost with their limbs, and the model animator's flags for
// lost legs and victory. Embedded in the body and driven by it.
#include "bodies/BodyPart.h"
#include "bodies/animation/AnimationType.h"
#include "bodies/animation/BaseAnimation.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"

#include <memory>
#include <vector>

namespace platform {
class Animator;
}

namespace stompix {

class BodyBehaviour;
class PolyIk;

class AnimationBehaviour {
public:
    AnimationBehaviour();

    // Content.
    void SetAnimator(platform::Animator* animator);
    platform::Animator* Animator() const;
    void SetPolyIk(PolyIk* polyIk);
    PolyIk* GetPolyIk() const;
    void AddAnimation(std::shared_ptr<BaseAnimation> animation) {
        _animations.push_back(std::move(animation));
    }
    const std::vector<std::shared_ptr<BaseAnimation>>& Animations() const { return _animations; }
    /// The attacks still available (filled by Initialize).
    const std::vector<BaseAnimation*>& Attacks() const { return _attacks; }
    bool IsWalking() const { return _isWalking; }

    /// Remembers the body and the feet targets' local positions, collects the attacks (the
    /// animations with no type bits outside Attack, in order), initializes every animation and
    /// turns all IK off.
    void Initialize(BodyBehaviour* body);
    /// Does nothing.
    void Dispose() {}
    /// Every IK group on or off at once.
    void ToggleIk(bool toggle);
    /// Resets every animation.
    void Stop();
    /// Feet stay under IK; on: the feet step up 0.9 and back over `duration` seconds each,
    /// alternating, forever (a second call while walking keeps the first cycle); off: both feet
    /// at rest. `dir` does not change the step.
    void ToggleWalk(bool toggle, float duration, float dir);
    /// Eases the step cycle's time scale to `timeScale` over 0.1 s.
    void ChangeWalkSpeed(float timeScale);
    /// Fires the animator trigger "Victory".
    void Victory();
    /// IK off; on: plays a random available attack; off: Stop.
    void ToggleAttack(bool toggle);
    /// Forgets the attack of a lost limb (the first kick or punch of that side).
    void RemoveAttackType(BodyPart part);
    /// Plays the first animation of exactly that type.
    void ChangeAnimation(AnimationType type);
    /// The animator booleans "LeftLegGone" and "RightLegGone".
    void LeftLegGone(bool toggle);
    void RightLegGone(bool toggle);

private:
    int _leftLegGone;
    int _rightLegGone;
    int _victoryKey;
    platform::Ref<platform::Animator> _animatedModelAnimator;
    platform::Ref<PolyIk> _polyIk;
    std::vector<std::shared_ptr<BaseAnimation>> _animations;
    platform::Vec3 _leftFootPos{0};
    platform::Vec3 _rightFootPos{0};
    std::vector<BaseAnimation*> _attacks;
    BodyBehaviour* _body = nullptr;
    bool _isWalking = false;
    platform::Tween _leftStepTweener;
    platform::Tween _rightStepTweener;
};

} // namespace stompix
