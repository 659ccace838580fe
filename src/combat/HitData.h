#pragma once
// The record of one landed contact between a fighter's damage source and a voxel of another body.
#include "platform/scene/Math.h"

namespace stompix {

class DamageSource;
class VoxelBehaviour;

/// One hit: which limb (or weapon) struck which voxel, and from where. Immutable; passed by
/// value from the damage source to the voxel, its body part and its body during one contact.
/// The pointers are not owning and are only valid while that contact is being handled.
class HitData {
public:
    /// `hitDirection` is the unit vector from the voxel's position towards the source's position.
    HitData(DamageSource* source, VoxelBehaviour* voxel, const platform::Vec3& hitDirection)
        : _source(source), _voxel(voxel), _hitDirection(hitDirection) {}

    /// The damage source that dealt the hit (its owner is the attacking fighter).
    DamageSource* Source() const { return _source; }
    /// The voxel that was touched.
    VoxelBehaviour* Voxel() const { return _voxel; }
    /// Unit vector from the voxel towards the source.
    const platform::Vec3& HitDirection() const { return _hitDirection; }

private:
    DamageSource* _source;
    VoxelBehaviour* _voxel;
    platform::Vec3 _hitDirection;
};

} // namespace stompix
