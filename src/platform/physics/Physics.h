#pragma once
// Scene-wide physics settings and queries of the current engine's world, named as game code
// expects. Every call creates the world if it does not exist yet.
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Math.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace platform {

class Collider;

class Physics {
public:
    static constexpr uint32_t AllLayers = ~0u;
    static constexpr int IgnoreRaycastLayer = 2;
    /// Every layer but "Ignore Raycast".
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << IgnoreRaycastLayer);

    static Vec3 Gravity();
    static void SetGravity(const Vec3& gravity);

    /// Layer collision matrix; symmetric, every pair collides by default. Layers 0 to 31; other
    /// values are reported and ignored.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    /// Two colliders never touch (no contact, no trigger, no callbacks) while ignored.
    static void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);
    /// IgnoreCollision for every pair among `colliders`, in linear memory.
    static void IgnoreCollisionsAmong(const std::vector<Collider*>& colliders);

    /// The nearest collider along the ray (direction need not be normalised) within
    /// maxDistance, on a layer of layerMask.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = INFINITY, uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = INFINITY,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    /// Colliders touching the sphere, in creation order.
    static std::vector<Collider*>
    OverlapSphere(const Vec3& center, float radius, uint32_t layerMask = AllLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
};

} // namespace platform
