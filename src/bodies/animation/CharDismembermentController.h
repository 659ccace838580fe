#pragma once
// Optional dismemberment for authored content: swaps a limb of the body for its loose copy and
// shows a blood effect, and puts every limb back.
#include "bodies/BodyPart.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"

#include <vector>

namespace stompix {

class AnimationBehaviour;

class CharDismembermentController : public platform::Component {
public:
    struct Limb {
        BodyPart LimbType = BodyPart::LeftArm;
        platform::Ref<platform::GameObject> LimbRoot;      // the limb on the body
        platform::Ref<platform::GameObject> ExtractedLimb; // its loose copy, inactive until used
        platform::Ref<platform::GameObject> BloodParticle; // an effect object
        platform::Vec3 LimbStartPos{0};
        platform::Vec3 LimbStartScale{1};
    };

    void AddLimb(Limb limb) { _limbs.push_back(std::move(limb)); }
    const std::vector<Limb>& Limbs() const { return _limbs; }
    size_t ActiveLimbCount() const { return _activeLimbs.size(); }
    bool IsLeftLegGone() const { return _leftLegGone; }
    bool IsRightLegGone() const { return _rightLegGone; }

    /// Remembers the animation record, each copy's position and each limb's local scale; every
    /// limb is active.
    void Initialize(AnimationBehaviour* animationBehaviour);
    /// Dismembers a uniformly random active limb (nothing when none is left).
    void RandomDismember();
    /// The limb shrinks to nothing, its copy appears under this component's parent, the blood
    /// effect shows; a lost leg sets its animator flag.
    void Dismember(Limb& limb);
    /// Puts every limb back (the blood effects stay as they are).
    void RecoverLimbs();
    /// Both leg flags and animator booleans back to false (right leg first).
    void RecoverAnimation();

private:
    std::vector<Limb> _limbs;
    std::vector<Limb*> _activeLimbs;
    bool _leftLegGone = false;
    bool _rightLegGone = false;
    AnimationBehaviour* _animationBehaviour = nullptr;
};

} // namespace stompix
