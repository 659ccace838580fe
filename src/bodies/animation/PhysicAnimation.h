#pragma once
// A limb motion made by pushing a rigid body of the puppet towards a point.
#include "bodies/animation/BaseAnimation.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace platform {
class Rigidbody;
}

namespace stompix {

class PhysicAnimation : public BaseAnimation {
public:
    void SetTarget(platform::Rigidbody* target);
    platform::Rigidbody* Target() const { return _target.Get(); }
    void SetForce(float force) { _force = force; }
    float Force() const { return _force; }
    void SetForceTargetPoint(platform::Transform* point);

    /// On a living body: d = direction from the limb to the force target point. A kick with its
    /// limb above the ground (world y > 0) does nothing; otherwise it makes the body hop (a
    /// velocity change of (0, 5, 0) on the ragdoll root). Any other type tilts the head (its own
    /// up times 10 as a velocity change). Then the limb gets d times the force as a velocity
    /// change.
    void Play() override;
    void Stop() override {}
    void Reset() override {}

private:
    platform::Ref<platform::Rigidbody> _target;
    float _force = 80;
    platform::Ref<platform::GameObject> _forceTargetPoint;
};

} // namespace stompix
