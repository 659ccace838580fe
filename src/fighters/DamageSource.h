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
/// never struck), the voxel receives a HitData and the owner's body drops the weapon it holds.
/// A voxel struck once by a source is never struck by it again.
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
