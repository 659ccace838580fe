// Capsule collider: Bullet shape, closest point, volume and inertia.
#include "platform/physics/CapsuleCollider.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Floor for the scaled radius, so a zero radius or scale still gives a shape with some size.
constexpr float kMinSize = 1e-4f;
} // namespace

void CapsuleCollider::SetRadius(float radius) {
    _radius = std::max(radius, 0.0f);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = std::max(height, 0.0f);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    // The value indexes vector components later, so it must stay within 0 to 2; 5 becomes 2.
    _direction = std::clamp(direction, 0, 2);
    ShapeChanged();
}

void CapsuleCollider::Dimensions(const Vec3& scale, float& radius, float& halfCylinder) const {
    const Vec3 s = glm::abs(scale);
    const int a = _direction;
    // The two axes across the capsule: for a = 1 these are 2 and 0.
    const float cross = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    radius = std::max(_radius * cross, kMinSize);
    // With radius 0.5, height 2, the y axis and scale (1, 3, 2), the radius is 0.5 * 2 = 1 and the
    // half cylinder 0.5 * 2 * 3 - 1 = 2. A short height stops at 0, leaving a sphere.
    halfCylinder = std::max(0.5f * _height * s[a] - radius, 0.0f);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vec3& scale) const {
    float r, h;
    Dimensions(scale, r, h);
    // Bullet's capsule height excludes the caps, hence 2 * h rather than the total height.
    switch (_direction) {
    case 0:
        return std::make_unique<btCapsuleShapeX>(r, 2 * h);
    case 2:
        return std::make_unique<btCapsuleShapeZ>(r, 2 * h);
    default:
        return std::make_unique<btCapsuleShape>(r, 2 * h);
    }
}

Vec3 CapsuleCollider::LocalClosestPoint(const Vec3& local, const Vec3& scale) const {
    float r, h;
    Dimensions(scale, r, h);
    Vec3 onAxis(0);
    onAxis[_direction] = std::clamp(local[_direction], -h, h);
    const Vec3 d = local - onAxis;
    const float len = glm::length(d);
    // Points within r of the axis segment are returned unchanged; others are pulled onto the
    // surface. As r is positive, the division never sees a zero length.
    return len <= r ? local : onAxis + d * (r / len);
}

Vec3 CapsuleCollider::LocalExtents(const Vec3& scale) const {
    float r, h;
    Dimensions(scale, r, h);
    Vec3 e(r);
    e[_direction] = r + h;
    return e;
}

float CapsuleCollider::LocalVolume(const Vec3& scale) const {
    float r, h;
    Dimensions(scale, r, h);
    return kPi * r * r * (2 * h) + 4.0f / 3.0f * kPi * r * r * r;
}

Vec3 CapsuleCollider::LocalInertiaPerDensity(const Vec3& scale) const {
    float r, h;
    Dimensions(scale, r, h);
    const float len = 2 * h;
    const float mc = kPi * r * r * len;             // cylinder
    const float ms = 4.0f / 3.0f * kPi * r * r * r; // both caps
    const float axial = mc * r * r / 2 + ms * 2 * r * r / 5;
    // Each cap's centre of mass lies 3r/8 beyond the cylinder's end, which gives the mixed term 3
    // * len * r / 8. At len = 0 both moments reduce to a sphere's 2/5 * ms * r * r.
    const float crossI =
        mc * (len * len / 12 + r * r / 4) + ms * (2 * r * r / 5 + len * len / 4 + 3 * len * r / 8);
    Vec3 i(crossI);
    i[_direction] = axial;
    return i;
}

} // namespace platform
