/*
 * Hands a pickup's weapon to a body that collides with it and may take it, and turns off collision
 * with a body that may not.
 */
#include "combat/WeaponBehaviour.h"

#include "bodies/BodyBehaviour.h"
#include "flow/SpawnPointData.h"
#include "foundation/VanObjectPoolManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

#include <vector>

namespace stompix {

void WeaponBehaviour::OnCollisionEnter(const platform::Collision& collision) {
    platform::GameObject* other = collision.gameObject;
    BodyBehaviour* body = other ? other->GetComponentInParent<BodyBehaviour>(true) : nullptr;
    if (body && !body->CanPickWeapon()) {
        LetThrough(*body);
        return;
    }
    PickWeapon(body);
}

void WeaponBehaviour::LetThrough(BodyBehaviour& body) {
    std::vector<platform::Collider*> own, theirs;
    gameObject().GetComponentsInChildren(own, true);
    body.gameObject().GetComponentsInChildren(theirs, true);
    // Ignoring works on one pair of colliders at a time, so 2 colliders here and 15 on the body
    // take 30 calls.
    for (platform::Collider* a : own) {
        for (platform::Collider* b : theirs) {
            platform::Physics::IgnoreCollision(*a, *b);
        }
    }
}

void WeaponBehaviour::PickWeapon(BodyBehaviour* bodyBehaviour) {
    if (!bodyBehaviour || !bodyBehaviour->CanPickWeapon()) {
        return;
    }
    if (platform::GameObject* parent = gameObject().Parent()) {
        if (auto* point = parent->GetComponent<SpawnPointData>()) {
            point->HasItem = false;
        }
    }
    // Recycle comes last because the steps before it still read this object's parent and its
    // _weaponData.
    bodyBehaviour->WeaponPicked(_weaponData);
    vantor::VanObjectPoolManager::Recycle(&gameObject());
}

} // namespace stompix
