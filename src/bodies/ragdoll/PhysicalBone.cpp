/*
 * Caches the components found on a physical bone's own object; ActiveRagdoll calls Initialize on
 * each bone before asking for its joint and body.
 */
#include "bodies/ragdoll/PhysicalBone.h"

#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace stompix::ragdoll {

void PhysicalBone::Initialize() {
    BodyPart::Initialize();
    _joint = GetComponent<platform::ConfigurableJoint>();
    _rigidbody = GetComponent<platform::Rigidbody>();
    _collider = GetComponent<platform::Collider>();
}

} // namespace stompix::ragdoll
