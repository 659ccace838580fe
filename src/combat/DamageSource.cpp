/*
 * Turns a trigger contact into a hit: the contact must pass a chain of guards before the voxel
 * receives a HitData. The struck set is filled in OnHitAccepted rather than on contact, so a
 * refused hit can be retried on a later contact.
 */
#include "combat/DamageSource.h"

#include "bodies/BodyBehaviour.h"
#include "bodies/VoxelBehaviour.h"
#include "combat/HitData.h"
#include "fighters/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

#include <glm/geometric.hpp>

namespace stompix {

void DamageSource::SetOwner(CharacterController* owner) {
    _owner = owner;
}

void DamageSource::Awake() {
    Initialize();
}

void DamageSource::Initialize() {
    _isInitialized = true;
}

// Keeps the owner and the struck voxels, so a later Initialize resumes with both.
void DamageSource::Dispose() {
    _isInitialized = false;
}

void DamageSource::OnHitAccepted(const VoxelBehaviour* voxel) {
    if (voxel) {
        _collidedVoxels.insert(voxel);
    }
}

void DamageSource::OnTriggerEnter(platform::Collider& other) {
    CharacterController* owner = _owner.Get();
    if (!_isInitialized || !owner) {
        return;
    }
    BodyBehaviour* body = owner->Body();
    if (!body || !body->IsAttacking()) {
        return;
    }
    VoxelBehaviour* voxel = other.GetComponent<VoxelBehaviour>();
    if (!voxel || HasHit(voxel)) {
        return;
    }
    const platform::Vec3 from = voxel->transform().Position();
    const platform::Vec3 to = transform().Position();
    // Points from the voxel back to this source: voxel at (0,0,0), source at (0,0,2) gives
    // (0,0,1).
    const platform::Vec3 delta = to - from;
    const float length = glm::length(delta);
    // Coinciding positions yield a zero direction instead of NaN from dividing by zero.
    const platform::Vec3 direction = length > 1e-6f ? delta / length : platform::Vec3(0);
    voxel->OnHit(HitData(this, voxel, direction));
    body->DropWeapon();
}

} // namespace stompix
