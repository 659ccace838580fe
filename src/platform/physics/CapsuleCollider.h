#pragma once
// A capsule-shaped collider: a cylinder with hemispherical caps along one local axis.
#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider : public Collider {
public:
    /// Radius in local units (default 0.5), scaled by the larger of the two cross axes.
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    /// Total height including both caps (default 2), scaled by the axis' scale. A height below
    /// twice the radius gives a sphere.
    float Height() const { return _height; }
    void SetHeight(float height);
    /// The capsule's axis: 0 = x, 1 = y (default), 2 = z.
    int Direction() const { return _direction; }
    void SetDirection(int direction);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale) const override;
    Vec3 LocalClosestPoint(const Vec3& local, const Vec3& scale) const override;
    Vec3 LocalExtents(const Vec3& scale) const override;
    float LocalVolume(const Vec3& scale) const override;
    Vec3 LocalInertiaPerDensity(const Vec3& scale) const override;

private:
    /// Scaled radius and half length of the cylinder part.
    void Dimensions(const Vec3& scale, float& radius, float& halfCylinder) const;
    float _radius = 0.5f;
    float _height = 2;
    int _direction = 1;
};

} // namespace platform
