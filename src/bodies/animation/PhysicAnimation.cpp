/*
 * Moves a limb with a single velocity push along the line to a target point. Play does nothing
 * unless Initialize has supplied a body that is alive and both the limb and the point still exist.
 */
#include "bodies/animation/PhysicAnimation.h"

#include "bodies/BodyBehaviour.h"
#include "platform/physics/Rigidbody.h"

namespace stompix {

void PhysicAnimation::SetTarget(platform::Rigidbody* target) {
    _target = target;
}

void PhysicAnimation::SetForceTargetPoint(platform::Transform* point) {
    _forceTargetPoint = point ? &point->gameObject() : nullptr;
}

void PhysicAnimation::Play() {
    BodyBehaviour* body = Body();
    platform::Rigidbody* limb = _target.Get();
    platform::GameObject* point = _forceTargetPoint.Get();
    if (!body || !body->IsAlive() || !limb || !point) {
        return;
    }
    // Unit length, so distance does not matter: from (0, 0, 0) to (0, 3, 4) it is (0, 0.6, 0.8),
    // and a force of 80 adds a velocity of (0, 48, 64).
    const platform::Vec3 d =
        platform::math::Normalized(point->transform().Position() - limb->transform().Position());
    if (_animationType == AnimationType::LeftKick || _animationType == AnimationType::RightKick) {
        // Tested before the hop, so a raised limb gets neither hop nor push; a height of exactly 0
        // still kicks.
        if (limb->transform().Position().y > 0) {
            return;
        }
        if (platform::Rigidbody* root = body->RagDoll()) {
            root->AddForce({0, 5, 0}, platform::ForceMode::VelocityChange);
        }
    } else if (platform::Rigidbody* head = body->Head()) {
        head->AddForce(head->transform().Up() * 10.0f, platform::ForceMode::VelocityChange);
    }
    limb->AddForce(d * _force, platform::ForceMode::VelocityChange);
}

} // namespace stompix
