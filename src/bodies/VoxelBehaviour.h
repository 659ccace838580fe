#pragma once
// One cube of a fighter's voxel body: the target that the opponent's damage sources touch.
#include "platform/event/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace platform {
class CubeRenderer;
class Rigidbody;
} // namespace platform

namespace stompix {

class HitData;

/// Rides on its body (its rigid body kinematic) from Initialize until it is knocked off, blown
/// away with its group or flung off with its part; then it is a free cube that keeps flying for
/// two seconds of real time before its object is deactivated. A voxel is never reused.
class VoxelBehaviour : public platform::Component {
public:
    /// Raised by OnHit while the voxel is active (a damage source touched it).
    platform::Event<const HitData&> Hit;
    /// Raised when a hit knocks the voxel off (not when it is blown away or flung off).
    platform::Event<VoxelBehaviour*> Destructed;

    /// False makes the voxel immune to knock-offs; it still reports contacts. Content sets it
    /// before the body is initialized (default true).
    bool IsDestructible() const { return _destructible; }
    void SetDestructible(bool destructible) { _destructible = destructible; }

    /// The rigid body and renderer on this voxel's own object (taken at Initialize, nullptr
    /// before or when missing); the voxel becomes active.
    void Initialize();
    /// The voxel becomes inactive; nothing else changes.
    void Dispose();
    /// Shadows off on the renderer at once; the object is deactivated after `delay` seconds of
    /// real time (slow motion does not stretch it).
    void Hide(float delay);
    /// Deactivates the object after `delay` seconds of real time; shadows are left as they are.
    void DeactivateAfter(float delay);
    /// The rigid body is kinematic exactly when `toggle` is false.
    void ToggleRigidBody(bool toggle);
    /// Knocks the voxel off: it leaves the body for the current level, hides after 2 s, turns
    /// dynamic, receives an impulse of HitDirection * Source's Power * 5, turns inactive and
    /// raises Destructed. Does nothing when inactive or indestructible.
    void GetHit(const HitData& data);
    /// A damage source touched the voxel: raises Hit while active; ignored otherwise.
    void OnHit(const HitData& data);

    platform::Rigidbody* Rigidbody() const { return _rigidbody.Get(); }
    bool IsActive() const { return _isActive; }
    /// Leaves the body for the current level's root (world placement kept).
    void DetachFromBody();

private:
    bool _destructible = true;
    platform::Ref<platform::Rigidbody> _rigidbody;
    bool _isActive = false;
    platform::Ref<platform::CubeRenderer> _meshRenderer;
};

} // namespace stompix
