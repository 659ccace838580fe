#pragma once
// The root of one fighter's body: a physical puppet dressed in voxel parts.
#include "bodies/BodyPart.h"
#include "bodies/animation/AnimationBehaviour.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class GameObject;
class Puppet;
class Rigidbody;
class Transform;
} // namespace platform

namespace stompix {

class BodyPartBehaviour;
class CharData;
class HitData;
class MovementBehaviour;
class VoxelBehaviour;
class WeaponBehaviour;
class WeaponData;

/// Owns the fighter's movement logic, pushes the ragdoll's root every physics step (steering
/// plus a constant upward balance force, kept after death), takes hits (knock-back, slow motion,
/// voxels knocked off random parts, health loss, death), runs the attack cycle, shows and drops
/// the held weapon, and reports hits, death and lost parts. Driven by its fighter controller:
/// Initialize once, then Dispose. Main thread only.
class BodyBehaviour : public platform::Component {
public:
    /// Steering force per unit of joystick input, in newtons.
    static constexpr float SteeringForce = 150.0f;
    /// Knock-back velocity change of a hit, m/s.
    static constexpr float KnockBackSpeed = 10.0f;
    /// Real seconds after an accepted hit during which further hits are ignored.
    static constexpr float HitCoolDown = 0.5f;
    /// How far along the arena the mover may run ahead of, or stay behind, the ragdoll's root
    /// (metres): a body held up by its opponent holds its mover up too, and a knock-back carries
    /// the mover along.
    static constexpr float MaxMoverLead = 0.15f;

    BodyBehaviour();
    ~BodyBehaviour() override;

    /// Raised after every accepted hit, after its damage was applied.
    platform::Event<const HitData&> Hit;
    /// Raised once, when the body dies.
    platform::Event<> Died;
    /// Raised for every destroyed part, after the body's own reaction to it.
    platform::Event<BodyPartBehaviour*> BodyPartDestructed;

    // Template set-up, before Initialize.
    /// The object that carries the fighter along the arena (it should have a kinematic rigid
    /// body); moved by the movement logic, turned by LookAt.
    platform::Transform* Mover() const;
    void SetMover(platform::Transform* mover);
    /// The fighter's reference point for facing and distance.
    platform::Transform* Root() const;
    void SetRoot(platform::Transform* root);
    /// Root rigid body of the physical puppet; receives every force of the body.
    platform::Rigidbody* RagDoll() const { return _ragdoll.Get(); }
    void SetRagDoll(platform::Rigidbody* ragdoll);
    /// The puppet's head, pushed by physics-driven animations.
    platform::Rigidbody* Head() const { return _head.Get(); }
    void SetHead(platform::Rigidbody* head);
    /// A mounted weapon model (normally hidden; at most one is shown at a time).
    void AddWeapon(WeaponBehaviour* weapon);
    const std::vector<platform::Ref<WeaponBehaviour>>& Weapons() const { return _weapons; }
    /// Walk, attack and IK animation of this body (content fills it before Initialize; the
    /// fighter controller turns IK off and plays the victory through it).
    AnimationBehaviour& GetAnimationBehaviour() { return _animationBehaviour; }
    const AnimationBehaviour& GetAnimationBehaviour() const { return _animationBehaviour; }
    /// Upward force added to the ragdoll root every physics step, newtons (default 500).
    float BalanceForce() const { return _balanceForce; }
    void SetBalanceForce(float force) { _balanceForce = force; }

    /// Builds the body for `stat`: movement logic, parts (the enabled ones under the body, in
    /// hierarchy order), rigid bodies and voxels, no collisions within the body, every part
    /// initialized, voxel hits and part losses listened to.
    void Initialize(std::shared_ptr<CharData> stat);
    /// Stops listening, disposes the movement logic and every part, kills the pin tween.
    void Dispose();

    /// Steering from a joystick-like vector: force (x * 150, y * 150 * k, 0) with k = 20 for a
    /// downward push (y < 0) and 2 otherwise, then Move(x).
    void Move(const platform::Vec2& direction);
    /// Walking along the arena axis (-1 to 1; 0 when dead): walk animation on or off and the
    /// movement direction.
    void Move(float dir);
    /// Move with the zero vector.
    void Stop();
    /// Starts (swings every random 0.5 to 2 game seconds) or stops the attack cycle.
    void ToggleAttacking(bool toggle);
    /// Takes a hit unless inside the 0.5 s (real time) cool-down of the previous one: tells the
    /// hitting source that the struck voxel is used up, steers back, knock-back away from the
    /// attacker, slow-motion count, voxels off random parts, damage, Hit, and death at health 0.
    void GetHit(const HitData& data);
    /// Ends the fighter's life once: health 0, not alive, the puppet goes limp, movement stops,
    /// Died is raised. Later calls do nothing.
    void Kill();
    /// Hides every mounted weapon and forgets the held one (when one is held).
    void DropWeapon();
    /// Shows the first mounted weapon of the same type and holds `weaponData`; when none
    /// matches, every weapon stays hidden and the held weapon is unchanged.
    void WeaponPicked(std::shared_ptr<const WeaponData> weaponData);
    /// Turns the mover about the vertical to face `point`'s current position over 0.8 s
    /// (linear), killing earlier turns; `onComplete` (may be empty) runs when done.
    void LookAt(platform::Transform* point, std::function<void()> onComplete);
    /// Tweens the puppet's pin weight from its value to the one it had at Initialize over
    /// `duration` seconds (killing an earlier pin tween).
    void GetUp(float duration);
    /// Tweens the puppet's pin weight to 0 over `duration` seconds.
    void Fall(float duration);
    /// Zeroes the velocities of every ragdoll rigid body, then of the root.
    void ResetVelocity();
    /// The first part whose voxels hold `voxel`, or nullptr.
    BodyPartBehaviour* GetPart(const VoxelBehaviour* voxel) const;
    /// Every collider under the body ignores every other one (a body never collides with
    /// itself).
    void IgnoreInternalCollisions();

    /// The movement logic (created by Initialize; nullptr before).
    MovementBehaviour* GetMovementBehaviour() const { return _movementBehaviour.get(); }
    /// The enabled parts, in hierarchy order.
    const std::vector<platform::Ref<BodyPartBehaviour>>& BodyParts() const { return _bodyParts; }
    /// Health, power and speed of this fighter (shared with its controller).
    const std::shared_ptr<CharData>& Stat() const { return _stat; }
    bool IsAlive() const { return _isAlive; }
    bool IsAttacking() const { return _isAttacking; }
    bool IsInitialized() const { return _isInitialized; }
    /// False for good once the right arm, the torso or the head is lost.
    bool CanPickWeapon() const { return _canPickWeapon; }
    /// 0 without a weapon, else the held weapon's damage.
    int WeaponPower() const;
    const std::shared_ptr<const WeaponData>& HeldWeapon() const { return _weapon; }
    /// False during the cool-down after an accepted hit.
    bool CanTakeHit() const { return _canTakeHit; }
    /// The head or torso whose loss took the whole body apart (the first of the two to go), or
    /// nothing while the body holds together. The other parts go in the same call, so the order
    /// of the parts' events does not tell which came first.
    std::optional<BodyPart> TakenApartBy() const { return _takenApartBy; }
    /// Hits accepted since the body was created, counted as they are accepted (before their
    /// voxels, damage and a death they cause, which the Hit event follows).
    int AcceptedHits() const { return _acceptedHits; }
    const platform::Vec3& InputForce() const { return _inputForce; }
    /// The physical puppet found under the body at Initialize (nullptr before, or without one).
    platform::Puppet* PuppetController() const { return _puppetController.Get(); }
    bool IsMoving() const { return _isMoving; }
    /// Every rigid body under the ragdoll root (the root included), collected at Initialize.
    const std::vector<platform::Ref<platform::Rigidbody>>& Rigidbodies() const { return _rigidbodies; }
    /// Every voxel under the body, collected at Initialize.
    const std::vector<platform::Ref<VoxelBehaviour>>& Voxels() const { return _voxels; }

    /// Every physics step while initialized: the movement logic's tick (the mover kept within
    /// MaxMoverLead of the living ragdoll's root), then the steering and balance forces on the
    /// ragdoll root.
    void FixedUpdate() override;

    /// Voxel listener: a voxel of this body was touched.
    void OnVoxelHit(const HitData& data);
    /// Part listener: a part of this body was destroyed.
    void OnBodyPartDestructed(BodyPartBehaviour* part);

private:
    platform::Routine AttackRoutine();
    void TweenPinWeight(float to, float duration);
    void KeepMoverWithBody();
    void UnregisterEvents();
    bool AttackRoutineRunning() const;
    void StopAttackRoutine();

    platform::Ref<platform::GameObject> _mover;
    platform::Ref<platform::GameObject> _root;
    platform::Ref<platform::Rigidbody> _ragdoll;
    platform::Ref<platform::Rigidbody> _head;
    AnimationBehaviour _animationBehaviour;
    std::vector<platform::Ref<WeaponBehaviour>> _weapons;
    float _balanceForce = 500.0f;
    std::unique_ptr<MovementBehaviour> _movementBehaviour;
    std::vector<platform::Ref<BodyPartBehaviour>> _bodyParts;
    std::shared_ptr<CharData> _stat;
    bool _isAlive = true;
    bool _isAttacking = false;
    bool _canTakeHit = true;
    int _acceptedHits = 0;
    std::optional<BodyPart> _takenApartBy;
    platform::Ref<platform::Puppet> _puppetController;
    bool _isInitialized = false;
    float _initialPinWeight = 1;
    platform::Tween _pinTweener;
    platform::Vec3 _inputForce{0};
    bool _isMoving = false;
    std::vector<platform::Ref<platform::Rigidbody>> _rigidbodies;
    std::vector<platform::Ref<VoxelBehaviour>> _voxels;
    platform::RoutineHandle _attackRoutine;
    std::shared_ptr<const WeaponData> _weapon;
    bool _canPickWeapon = true;
    platform::Tween _coolDownCall;
};

} // namespace stompix
