// Box collider: Bullet shape, closest point, volume and inertia.
#include "platform/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {
constexpr float kMinSize = 1e-4f;
// Bullet keeps a collision margin inside convex shapes; on small boxes the default 4 cm would
// round the corners away, so it shrinks with the box.
constexpr float kMaxMargin = 0.04f;
} // namespace

void BoxCollider::SetSize(const Vec3& size) {
    _size = glm::max(size, Vec3(0));
    ShapeChanged();
}

Vec3 BoxCollider::LocalExtents(const Vec3& scale) const {
    return glm::max(glm::abs(_size * scale) * 0.5f, Vec3(kMinSize));
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vec3& scale) const {
    const Vec3 e = LocalExtents(scale);
    auto shape = std::make_unique<btBoxShape>(btVector3(e.x, e.y, e.z));
    shape->setMargin(std::min(kMaxMargin, 0.2f * std::min({e.x, e.y, e.z})));
    return shape;
}

Vec3 BoxCollider::LocalClosestPoint(const Vec3& local, const Vec3& scale) const {
    const Vec3 e = LocalExtents(scale);
    return glm::clamp(local, -e, e);
}

float BoxCollider::LocalVolume(const Vec3& scale) const {
    const Vec3 e = LocalExtents(scale);
    return 8 * e.x * e.y * e.z;
}

Vec3 BoxCollider::LocalInertiaPerDensity(const Vec3& scale) const {
    const Vec3 s = LocalExtents(scale) * 2.0f;
    const float m = s.x * s.y * s.z;
    return Vec3(s.y * s.y + s.z * s.z, s.x * s.x + s.z * s.z, s.x * s.x + s.y * s.y) * (m / 12.0f);
}

} // namespace platform
