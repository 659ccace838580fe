/*
 * Separates touching a cube from losing it: OnHit only reports the contact through Hit, while
 * GetHit frees the cube and announces it through Destructed. Both depend on _isActive, set by
 * Initialize and cleared by GetHit or Dispose, so a cube is knocked off once. The detaching,
 * hiding and rigid body steps are public because the part uses them too when it flies apart.
 */
#include "bodies/VoxelBehaviour.h"

#include "bodies/detail/LevelRoot.h"
#include "combat/DamageSource.h"
#include "combat/HitData.h"
#include "fighters/CharacterController.h" // completes the owner handle of DamageSource
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Renderers.h"
#include "platform/tween/TweenManager.h"

namespace stompix {

namespace {
constexpr float KnockedOffLifetime = 2.0f;
constexpr float KnockOffImpulse = 5.0f;
} // namespace

void VoxelBehaviour::Initialize() {
    _rigidbody = GetComponent<platform::Rigidbody>();
    _meshRenderer = GetComponent<platform::CubeRenderer>();
    _isActive = true;
}

void VoxelBehaviour::Dispose() {
    _isActive = false;
}

void VoxelBehaviour::Hide(float delay) {
    if (auto* renderer = _meshRenderer.Get()) {
        renderer->SetCastShadows(false);
        renderer->SetReceiveShadows(false);
    }
    DeactivateAfter(delay);
}

void VoxelBehaviour::DeactivateAfter(float delay) {
    // The callback holds a checked reference, so an object destroyed during the delay is simply
    // skipped.
    platform::Ref<platform::GameObject> object(&gameObject());
    platform::TweenManager::DelayedCall(
        delay,
        [object] {
            if (auto* o = object.Get()) {
                o->SetActive(false);
            }
        },
        true)
        .SetTarget(this);
}

void VoxelBehaviour::ToggleRigidBody(bool toggle) {
    if (auto* body = _rigidbody.Get()) {
        body->SetIsKinematic(!toggle);
    }
}

void VoxelBehaviour::DetachFromBody() {
    transform().SetParent(detail::CurrentLevelTransform(), true);
}

void VoxelBehaviour::GetHit(const HitData& data) {
    if (!_isActive || !_destructible) {
        return;
    }
    DetachFromBody();
    Hide(KnockedOffLifetime);
    ToggleRigidBody(true);
    if (auto* body = _rigidbody.Get()) {
        // Without a source the power is 0 and the cube just comes loose; direction (1, 0, 0) with
        // power 2 gives (10, 0, 0).
        const float power = data.Source() ? data.Source()->Power() : 0.0f;
        body->AddForce(data.HitDirection() * power * KnockOffImpulse, platform::ForceMode::Impulse);
    }
    // Cleared before the event, because the group checks for remaining active voxels while
    // handling it.
    _isActive = false;
    Destructed.Invoke(this);
}

void VoxelBehaviour::OnHit(const HitData& data) {
    if (_isActive) {
        Hit.Invoke(data);
    }
}

} // namespace stompix
