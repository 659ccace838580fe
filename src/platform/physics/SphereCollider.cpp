// Sphere collider: Bullet shape, closest point, volume and inertia.
#include "platform/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {
// Derives a sphere's collision shape, bounds and mass data from one scaled radius, so they agree
// at a given scale.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kMinSize = 1e-4f;
} // namespace

void SphereCollider::SetRadius(float radius) {
    _radius = std::max(radius, 0.0f);
    ShapeChanged();
}

float SphereCollider::ScaledRadius(const Vec3& scale) const {
    const Vec3 s = glm::abs(scale);
    // The largest axis wins, so uneven scale still gives a sphere: radius 0.5 at scale (1, -3, 2)
    // gives 1.5. The floor keeps the result above zero.
    return std::max(_radius * std::max({s.x, s.y, s.z}), kMinSize);
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vec3& scale) const {
    return std::make_unique<btSphereShape>(ScaledRadius(scale));
}

Vec3 SphereCollider::LocalClosestPoint(const Vec3& local, const Vec3& scale) const {
    const float r = ScaledRadius(scale);
    const float d = glm::length(local);
    // Points inside are their own closest point. Dividing is reached only when d exceeds the
    // positive r, so d is never zero there.
    return d <= r ? local : local * (r / d);
}

Vec3 SphereCollider::LocalExtents(const Vec3& scale) const {
    return Vec3(ScaledRadius(scale));
}

float SphereCollider::LocalVolume(const Vec3& scale) const {
    const float r = ScaledRadius(scale);
    return 4.0f / 3.0f * kPi * r * r * r;
}

Vec3 SphereCollider::LocalInertiaPerDensity(const Vec3& scale) const {
    const float r = ScaledRadius(scale);
    // Solid sphere, 2/5 m r², with volume in place of mass.
    return Vec3(0.4f * LocalVolume(scale) * r * r);
}

} // namespace platform
