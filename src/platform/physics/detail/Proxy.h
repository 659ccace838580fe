#pragma once
// One object in the Bullet world and what it stands for.
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class Collider;
class Rigidbody;
} // namespace platform

namespace platform::detail {

class WorldCore;

struct Proxy {
    enum class Kind : uint8_t {
        Body,    // a rigid body of its own (dynamic or kinematic): a btRigidBody
        Riders,  // the kinematic pieces riding on one carrier, one layer: a kinematic btRigidBody
        Static,  // a collider without rigid body: a btCollisionObject
        Trigger, // a trigger collider: a btCollisionObject without contact response
    };

    Kind kind = Kind::Static;
    WorldCore* world = nullptr;
    std::unique_ptr<btCollisionObject> object; // a btRigidBody for Body and Riders
    std::unique_ptr<btCompoundShape> compound; // set when the shape has several parts or offsets
    std::vector<Collider*> members;            // compound child index -> collider, or the one collider
    Rigidbody* body = nullptr;                 // Body: the body; Riders: the carrier
    int layer = 0;                             // Riders: the layer of every member
    uint32_t layerSet = 0;                     // bit per layer present among the members
    uint32_t collidesWith = 0;                 // layers that some member may collide with
    bool dynamic = false;                      // simulated (not static, not kinematic)
    bool hasRigidbody = false;                 // for triggers: attached to a rigid body
    bool inWorld = false;
    bool refreshQueued = false; // its broadphase pairs are filtered again
    bool shapeDirty = false;    // members changed: shape, mass and filter rebuilt
    int listIndex = -1;
    // Ignore groups shared by every member, cached against the versions they were computed at.
    std::vector<uint32_t> commonGroups;
    uint64_t membersVersion = 1;
    uint64_t commonMembersVersion = 0;
    uint64_t commonIgnoreVersion = 0;

    Collider* MemberAt(int childIndex) const {
        if (members.empty()) {
            return nullptr;
        }
        if (compound && childIndex >= 0 && childIndex < static_cast<int>(members.size())) {
            return members[static_cast<size_t>(childIndex)];
        }
        return members.front();
    }
};

// The proxy a Bullet object stands for, or nullptr for one of Bullet's own.
inline Proxy* ProxyOf(const btCollisionObject* o) {
    return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr;
}

} // namespace platform::detail
