/*
 * Answers each static physics call by forwarding it to the world that belongs to the running
 * engine, so no state is kept here. The world is looked up afresh on each call, which lets the
 * calls follow whichever engine is current; with no engine running, the lookup logs an error and
 * ends the process. Ray and overlap queries sync pending structure changes inside the world before
 * they search.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace platform {

Vec3 Physics::Gravity() {
    return PhysicsWorld::Current().Gravity();
}

void Physics::SetGravity(const Vec3& gravity) {
    PhysicsWorld::Current().SetGravity(gravity);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    PhysicsWorld::Current().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return PhysicsWorld::Current().GetIgnoreLayerCollision(layer1, layer2);
}

void Physics::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    PhysicsWorld::Current().IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    return PhysicsWorld::Current().GetIgnoreCollision(a, b);
}

void Physics::IgnoreCollisionsAmong(const std::vector<Collider*>& colliders) {
    PhysicsWorld::Current().IgnoreCollisionsAmong(colliders);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    // The hit details are filled in and dropped, so both overloads accept and reject the same
    // colliders.
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().OverlapSphere(center, radius, layerMask, triggers);
}

} // namespace platform
