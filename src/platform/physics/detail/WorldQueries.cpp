// Ray casts and overlap tests against the world as it stands after the pending changes.
#include "platform/physics/Collider.h"
#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/Proxy.h"
#include "platform/physics/detail/WorldCore.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace platform::detail {

namespace {

// Answers ray casts and sphere overlaps in two stages, after applying pending structure changes.
// Bullet first finds candidate objects, which are then narrowed to single colliders by layer,
// trigger setting and exact geometry. For a ray, RayCallback does both stages while Bullet runs
// the test, and Raycast turns the nearest hit it kept into distance, point and normal. For a
// sphere, AabbCallback only gathers proxies, and OverlapSphere tests their members afterwards.
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(uint32_t mask, bool triggers) : layerMask(mask), withTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Proxy* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!p) {
            return false;
        }
        if (p->kind == Proxy::Kind::Trigger && !withTriggers) {
            return false;
        }
        // Coarse test on the whole object: a compound passes if one member's layer is in the mask,
        // so addSingleResult checks the struck member again.
        return (p->layerSet & layerMask) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const Proxy* p = ProxyOf(r.m_collisionObject);
        // For a compound, Bullet reports the child's index as the triangle index. For other shapes
        // the value is no member index, so -1 is passed on instead.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = p ? p->MemberAt(p->compound ? child : -1) : nullptr;
        if (!c || !((layerMask >> (c->gameObject().Layer() & 31)) & 1u) ||
            (c->IsTrigger() && !withTriggers)) {
            // The closest fraction stays as it was, so a rejected collider does not hide one
            // behind it.
            return m_closestHitFraction;
        }
        // Hits need not arrive in order of distance, so only a nearer one replaces the stored hit.
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            hit = c;
            normal = normalInWorldSpace
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        }
        return r.m_hitFraction;
    }
    uint32_t layerMask;
    bool withTriggers;
    Collider* hit = nullptr;
    btVector3 normal{0, 0, 0};
};

struct AabbCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        if (const Proxy* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject))) {
            found.push_back(p);
        }
        // Returning true keeps the search going through the remaining boxes.
        return true;
    }
    std::vector<const Proxy*> found;
};

} // namespace

bool WorldCore::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                        uint32_t layerMask, QueryTriggerInteraction triggers) {
    SyncStructure();
    const Vec3 dir = math::Normalized(direction);
    // A unit vector has squared length 1, so a value below 0.5 means the direction had no usable
    // length. The negated comparison also turns away a NaN distance.
    if (math::SqrMagnitude(dir) < 0.5f || !(maxDistance > 0)) {
        return false;
    }
    // Bullet needs a finite end point, so an infinite ray stops at 10000 units.
    const float length = std::isfinite(maxDistance) ? maxDistance : 1e4f;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    RayCallback cb(layerMask, triggers == QueryTriggerInteraction::Collide);
    _bt->world.rayTest(from, to, cb);
    if (!cb.hit) {
        return false;
    }
    hit.collider = cb.hit;
    hit.rigidbody = cb.hit->_attached;
    // The fraction runs along the cast segment: 0.25 of a length of 40 is a distance of 10.
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = math::Normalized(ToVec(cb.normal));
    return true;
}

std::vector<Collider*> WorldCore::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                                QueryTriggerInteraction triggers) {
    SyncStructure();
    AabbCallback cb;
    // The box only preselects: with radius 2, a point at offset (1.9, 1.9, 0) is inside it but
    // about 2.7 away, and the distance test below drops it.
    _bt->broadphase.aabbTest(ToBt(center - Vec3(radius)), ToBt(center + Vec3(radius)), cb);
    std::vector<Collider*> out;
    for (const Proxy* p : cb.found) {
        for (Collider* c : p->members) {
            if (!((layerMask >> (c->gameObject().Layer() & 31)) & 1u)) {
                continue;
            }
            if (c->IsTrigger() && triggers == QueryTriggerInteraction::Ignore) {
                continue;
            }
            if (math::SqrMagnitude(c->ClosestPoint(center) - center) <= radius * radius) {
                out.push_back(c);
            }
        }
    }
    // Sorting by id makes the result independent of broadphase order and puts repeats side by
    // side, as std::unique requires.
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->Id() < b->Id(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace platform::detail
