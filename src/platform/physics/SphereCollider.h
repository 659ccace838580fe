#pragma once
// A sphere-shaped collider.
#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
public:
    /// Radius in local units (default 0.5), scaled by the largest axis of the object's scale.
    float Radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale) const override;
    Vec3 LocalClosestPoint(const Vec3& local, const Vec3& scale) const override;
    Vec3 LocalExtents(const Vec3& scale) const override;
    float LocalVolume(const Vec3& scale) const override;
    Vec3 LocalInertiaPerDensity(const Vec3& scale) const override;

private:
    float ScaledRadius(const Vec3& scale) const;
    float _radius = 0.5f;
};

} // namespace platform
