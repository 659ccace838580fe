#pragma once
// A box-shaped collider.
#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
public:
    /// Full edge lengths in the object's local space (default 1 x 1 x 1), scaled by the object.
    const Vec3& Size() const { return _size; }
    void SetSize(const Vec3& size);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale) const override;
    Vec3 LocalClosestPoint(const Vec3& local, const Vec3& scale) const override;
    Vec3 LocalExtents(const Vec3& scale) const override;
    float LocalVolume(const Vec3& scale) const override;
    Vec3 LocalInertiaPerDensity(const Vec3& scale) const override;

private:
    Vec3 _size{1};
};

} // namespace platform
