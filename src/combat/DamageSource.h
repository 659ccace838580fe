#pragma once
// A hitting surface on a fighter's limb or held weapon: a trigger that strikes the voxels of
// other bodies while its owner attacks.
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <unordered_set>

namespace platform {
class Collider;
}

namespace stompix {

class CharacterController;
class VoxelBehaviour;

/// When another collider enters this source's trigger and all hold (the source is initialized,
/// it has an owner, the owner's body is attacking, the collider carries a voxel this source has
/// not yet struck), the voxel receives a HitData and the owner's body drops the weapon it holds.
/// A voxel counts as struck once the struck body accepts the hit (OnHitAccepted), until the
/// owner's body starts its next swing (ForgetStruckVoxels): a touch the body refuses (inside its
/// cool-down) leaves the voxel free, and a limb that can only ever reach the same few voxels
/// (two fighters pressed against a wall) does not run out of voxels it may strike.
class DamageSource : public platform::Component {
public:
    /// The limb's damage multiplier; the body truncates it to an integer for damage and uses it
    /// as is for the voxel's knock-off impulse.
    float Power() const { return _power; }
    void SetPower(float power) { _power = power; }

    /// The fighter this limb belongs to (assigned by the fighter's Initialize); nullptr when none
    /// is set or it is gone.
    CharacterController* Owner() const { return _owner.Get(); }
    void SetOwner(CharacterController* owner);

    /// Starts detection; also runs when the component is created. Idempotent.
    void Initialize();
    /// Stops detection (a lost limb deals no more damage).
    void Dispose();
    bool IsInitialized() const { return _isInitialized; }
    /// Whether this source has already struck `voxel`.
    bool HasHit(const VoxelBehaviour* voxel) const { return _collidedVoxels.count(voxel) > 0; }
    /// The struck body accepted a hit of this source on `voxel` (may be nullptr): the source
    /// never strikes that voxel again.
    void OnHitAccepted(const VoxelBehaviour* voxel);
    /// Every voxel may be struck again (the owner's body starts a new swing).
    void ForgetStruckVoxels() { _collidedVoxels.clear(); }

    void Awake() override;
    void OnTriggerEnter(platform::Collider& other) override;

private:
    float _power = 1.0f;
    // Identity only: never dereferenced, and voxels are never reused, so a stale entry is harmless.
    std::unordered_set<const VoxelBehaviour*> _collidedVoxels;
    bool _isInitialized = false;
    platform::Ref<CharacterController> _owner;
};

} // namespace stompix
