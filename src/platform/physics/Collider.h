#pragma once
// Base of the collision shapes attached to game objects. A collider belongs to the rigid body on
// its own object or the nearest ancestor (its attached rigid body) and moves with it; without
// one it is static geometry that follows its transform when moved. A trigger collider does not
// collide; it reports OnTriggerEnter/OnTriggerExit for colliders overlapping it (when at least
// one of the two has a rigid body).
//
// Shapes are sized by the object's world scale at the time the collider joins the world or its
// size changes; later scale changes are not followed.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionShape;

namespace platform {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct Proxy;
class WorldCore;
} // namespace detail

/// An axis-aligned box in world space.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0}; // half the size
    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    bool Contains(const Vec3& p) const {
        const Vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    /// Switches between a solid collider and a trigger; takes effect at the next physics step.
    void SetIsTrigger(bool trigger);

    /// Offset of the shape's centre from the object's origin, in the object's local space.
    const Vec3& Center() const { return _center; }
    void SetCenter(const Vec3& center);

    /// Friction coefficient of the surface (default 0.6).
    float Friction() const { return _friction; }
    void SetFriction(float friction);
    /// Restitution, 0 (no bounce, default) to 1.
    float Bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);

    /// The rigid body this collider moves with: on its own object or the nearest ancestor; nullptr
    /// for a static collider.
    Rigidbody* AttachedRigidbody() const;

    /// World-space bounding box of the shape at the transform's current placement.
    Bounds GetBounds() const;
    /// The point of the shape nearest to `point` (world space); `point` itself when inside.
    Vec3 ClosestPoint(const Vec3& point) const;
    /// Volume of the shape in cubic metres (with the current world scale).
    float Volume() const;

    /// Id unique within this collider's physics world (0 before it joined one).
    uint32_t Id() const { return _id; }

protected:
    /// Builds the Bullet shape with the given world scale; the shape's origin is the collider's
    /// centre and its axes are the object's axes.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale) const = 0;
    /// Closest point and volume in the collider's own frame (centre at the origin, scaled sizes).
    virtual Vec3 LocalClosestPoint(const Vec3& local, const Vec3& scale) const = 0;
    virtual Vec3 LocalExtents(const Vec3& scale) const = 0;
    virtual float LocalVolume(const Vec3& scale) const = 0;
    /// Principal moments of inertia of the shape for unit density (per axis of the collider frame).
    virtual Vec3 LocalInertiaPerDensity(const Vec3& scale) const = 0;
    /// A size parameter changed: the shape is rebuilt before the next step.
    void ShapeChanged();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class detail::WorldCore;
    friend class Rigidbody;

    /// World placement of the shape's frame (no scale) and the scale it is sized with.
    void WorldFrame(Vec3& position, Quat& rotation, Vec3& scale) const;

    bool _isTrigger = false;
    Vec3 _center{0};
    float _friction = 0.6f;
    float _bounciness = 0;

    // Physics-world bookkeeping.
    std::shared_ptr<PhysicsWorld> _world;
    uint32_t _id = 0;
    bool _registered = false;
    bool _dirty = false;
    std::unique_ptr<btCollisionShape> _shape;
    Vec3 _shapeScale{1};
    detail::Proxy* _proxy = nullptr;          // where the shape lives in the world
    int _childIndex = -1;                     // index in the proxy's compound, -1 for a direct shape
    std::unique_ptr<detail::Proxy> _ownProxy; // static and trigger colliders own their object
    Rigidbody* _attached = nullptr;
    int _layer = 0;
    bool _member = false; // placed in a compound relative to its owner
    // Transforms between this collider's object and its owner (exclusive); with the object
    // itself they are observed, so a change of placement re-homes the collider.
    std::vector<Transform*> _chain;
    uint64_t _stamp = ~0ull;
    int _listIndex = -1;
    std::vector<uint32_t> _ignoreGroups; // groups of colliders that all ignore each other
};

} // namespace platform
