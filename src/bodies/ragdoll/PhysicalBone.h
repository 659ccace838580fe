#pragma once
// Marks a bone of an active ragdoll's physical copy and finds its joint, body and collider.
#include "bodies/ragdoll/BodyPart.h"
#include "platform/scene/Object.h"

namespace platform {
class Collider;
class ConfigurableJoint;
class Rigidbody;
} // namespace platform

namespace stompix::ragdoll {

class PhysicalBone : public BodyPart {
public:
    /// The configurable joint, rigid body and collider on this object (nullptr when missing).
    void Initialize() override;

    platform::ConfigurableJoint* Joint() const { return _joint.Get(); }
    platform::Rigidbody* Rigidbody() const { return _rigidbody.Get(); }
    platform::Collider* Collider() const { return _collider.Get(); }

private:
    platform::Ref<platform::ConfigurableJoint> _joint;
    platform::Ref<platform::Rigidbody> _rigidbody;
    platform::Ref<platform::Collider> _collider;
};

} // namespace stompix::ragdoll
