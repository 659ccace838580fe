#include "combat/WeaponBehaviour.h"

#include "bodies/BodyBehaviour.h"
#include "flow/SpawnPointData.h"
#include "foundation/VanObjectPoolManager.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace stompix {

void WeaponBehaviour::OnCollisionEnter(const platform::Collision& collision) {
    platform::GameObject* other = collision.gameObject;
    PickWeapon(other ? other->GetComponentInParent<BodyBehaviour>(true) : nullptr);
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
    bodyBehaviour->WeaponPicked(_weaponData);
    vantor::VanObjectPoolManager::Recycle(&gameObject());
}

} // namespace stompix
