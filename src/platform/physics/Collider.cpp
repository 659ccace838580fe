/*
 * Joins a shape to the physics world while its component is enabled, and answers geometric queries
 * about it from the object's transform. Edits to shape or trigger state mark a registered collider
 * dirty for the world core to process, while friction and restitution go straight to the live
 * Bullet object. Queries build a scaled, unrotated frame with WorldFrame and leave the
 * shape-specific part to the virtual Local functions.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/Proxy.h"
#include "platform/physics/detail/WorldCore.h"
#include "platform/scene/GameObject.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

namespace platform {

Collider::Collider() = default;

Collider::~Collider() {
    if (_registered && _world) {
        _world->Core().Unregister(*this);
    }
}

void Collider::Awake() {
    if (!_world) {
        _world = PhysicsWorld::Acquire();
    }
}

void Collider::OnEnable() {
    // Awake acquires a world only when none is held, so repeating it here guarantees one for
    // Register.
    Awake();
    _world->Core().Register(*this);
}

void Collider::OnDisable() {
    if (_registered) {
        _world->Core().Unregister(*this);
    }
}

void Collider::OnDestroy() {
    OnDisable();
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == _isTrigger) {
        return;
    }
    _isTrigger = trigger;
    if (_registered) {
        _world->Core().MarkDirty(*this);
    }
}

void Collider::SetCenter(const Vec3& center) {
    _center = center;
    ShapeChanged();
}

void Collider::SetFriction(float friction) {
    _friction = std::max(friction, 0.0f);
    if (_proxy && _proxy->object) {
        _proxy->object->setFriction(_friction);
    }
}

void Collider::SetBounciness(float bounciness) {
    _bounciness = std::clamp(bounciness, 0.0f, 1.0f);
    if (_proxy && _proxy->object) {
        _proxy->object->setRestitution(_bounciness);
    }
}

void Collider::ShapeChanged() {
    if (_registered) {
        _world->Core().MarkDirty(*this);
    }
}

// The cached body is current only while registered and clean; otherwise the hierarchy is searched.
Rigidbody* Collider::AttachedRigidbody() const {
    if (_registered && !_dirty) {
        return _attached;
    }
    return gameObject().GetComponentInParent<Rigidbody>();
}

void Collider::WorldFrame(Vec3& position, Quat& rotation, Vec3& scale) const {
    const Transform& t = transform();
    scale = t.LossyScale();
    rotation = t.Rotation();
    // The centre is scaled before it is rotated: (0, 1, 0) at scale 2 lies 2 units along the
    // rotated y axis.
    position = t.Position() + rotation * (_center * scale);
}

Bounds Collider::GetBounds() const {
    Vec3 p, s;
    Quat q;
    WorldFrame(p, q, s);
    const Vec3 e = LocalExtents(s);
    const glm::mat3 m = glm::mat3_cast(q);
    // Extents of a rotated box: sum of the absolute axis contributions.
    Vec3 w(0);
    for (int i = 0; i < 3; ++i) {
        // Column i is local axis i in world space. Half extents of 1 turned 45 degrees about y
        // give 0.707 + 0.707 = 1.414 along x and z.
        w += glm::abs(m[i]) * e[i];
    }
    return {p, w};
}

Vec3 Collider::ClosestPoint(const Vec3& point) const {
    Vec3 p, s;
    Quat q;
    WorldFrame(p, q, s);
    const Vec3 local = glm::inverse(q) * (point - p);
    return p + q * LocalClosestPoint(local, s);
}

float Collider::Volume() const {
    return LocalVolume(transform().LossyScale());
}

} // namespace platform
