/*
 * Runs a fighter's body: walking, attacking, taking hits, losing parts and dying. Initialize
 * gathers the parts, voxels and rigidbodies below this object and subscribes to their events;
 * until it has finished, FixedUpdate does nothing. A voxel's hit goes through OnVoxelHit to
 * GetHit, which lowers the health in the shared character data and calls Kill at zero, while a
 * destroyed part arrives in OnBodyPartDestructed and may take the whole body with it. _isAlive
 * gates the walking, _canTakeHit spaces out the hits, and _isAttacking keeps the attack routine
 * looping.
 */
#include "bodies/BodyBehaviour.h"

#include "bodies/BodyPartBehaviour.h"
#include "bodies/VoxelBehaviour.h"
#include "combat/DamageSource.h"
#include "combat/HitData.h"
#include "combat/WeaponBehaviour.h"
#include "combat/WeaponData.h"
#include "fighters/CharData.h"
#include "fighters/CharacterController.h"
#include "fighters/MovementBehaviour.h"
#include "flow/TimeBehaviour.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Puppet.h"
#include "platform/physics/Rigidbody.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Random.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

namespace stompix {

using platform::Vec3;

namespace {
// Both factors scale only the vertical input, so steering down is ten times as strong as steering
// up.
constexpr float DownwardSteeringFactor = 20.0f;
constexpr float UpwardSteeringFactor = 2.0f;
constexpr float LookAtDuration = 0.8f;
constexpr float WalkStepDuration = 0.2f;
constexpr float MinAttackInterval = 0.5f;
constexpr float MaxAttackInterval = 2.0f;

// Mover and root are kept as references to their game objects, and the transform is fetched anew
// at each use; null when there is no object.
platform::Transform* TransformOf(const platform::Ref<platform::GameObject>& object) {
    platform::GameObject* o = object.Get();
    return o ? &o->transform() : nullptr;
}
} // namespace

BodyBehaviour::BodyBehaviour() = default;

BodyBehaviour::~BodyBehaviour() = default;

platform::Transform* BodyBehaviour::Mover() const {
    return TransformOf(_mover);
}

void BodyBehaviour::SetMover(platform::Transform* mover) {
    _mover = mover ? &mover->gameObject() : nullptr;
}

platform::Transform* BodyBehaviour::Root() const {
    return TransformOf(_root);
}

void BodyBehaviour::SetRoot(platform::Transform* root) {
    _root = root ? &root->gameObject() : nullptr;
}

void BodyBehaviour::SetRagDoll(platform::Rigidbody* ragdoll) {
    _ragdoll = ragdoll;
}

void BodyBehaviour::SetHead(platform::Rigidbody* head) {
    _head = head;
}

void BodyBehaviour::AddWeapon(WeaponBehaviour* weapon) {
    _weapons.emplace_back(weapon);
}

// 0 with bare hands. GetHit adds the attacker's value to the damage.
int BodyBehaviour::WeaponPower() const {
    return _weapon ? _weapon->Damage() : 0;
}

// May run again on the same body: the lists are refilled, not extended, and the body counts as
// alive again. _isInitialized is set last, so FixedUpdate starts only once everything is in place.
void BodyBehaviour::Initialize(std::shared_ptr<CharData> stat) {
    // A second initialization must not double the listeners of the first.
    UnregisterEvents();
    if (platform::Transform* mover = Mover()) {
        _movementBehaviour = std::make_unique<MovementBehaviour>(*mover, stat);
    }
    _animationBehaviour.Initialize(this);
    if (_movementBehaviour) {
        _movementBehaviour->Initialize();
    }

    std::vector<BodyPartBehaviour*> parts;
    gameObject().GetComponentsInChildren(parts, true);
    _bodyParts.clear();
    for (BodyPartBehaviour* part : parts) {
        // Disabled parts stay out of the list, so hits, destruction and disposal by this body pass
        // them by.
        if (part->IsEnabled()) {
            _bodyParts.emplace_back(part);
        }
    }

    _puppetController = gameObject().GetComponentInChildren<platform::Puppet>(true);
    _rigidbodies.clear();
    if (platform::Rigidbody* ragdoll = _ragdoll.Get()) {
        std::vector<platform::Rigidbody*> bodies;
        ragdoll->gameObject().GetComponentsInChildren(bodies, true);
        _rigidbodies.assign(bodies.begin(), bodies.end());
    }
    std::vector<VoxelBehaviour*> voxels;
    gameObject().GetComponentsInChildren(voxels, true);
    _voxels.assign(voxels.begin(), voxels.end());

    // Moved only here, because the movement behaviour above is built from the same pointer.
    _stat = std::move(stat);
    _isAlive = true;
    if (platform::Puppet* puppet = _puppetController.Get()) {
        // The weight GetUp goes back to after a fall.
        _initialPinWeight = puppet->PinWeight();
    }

    IgnoreInternalCollisions();

    // Parts are set up before their events are subscribed, so nothing raised during the set-up
    // reaches this body.
    for (const auto& part : _bodyParts) {
        part->Initialize();
    }
    for (VoxelBehaviour* voxel : voxels) {
        voxel->Hit.Subscribe(this, &BodyBehaviour::OnVoxelHit);
    }
    for (const auto& part : _bodyParts) {
        part->Destructed.Subscribe(this, &BodyBehaviour::OnBodyPartDestructed);
    }
    _isInitialized = true;
}

// Works from the lists the last Initialize filled, so it has to run before they are refilled. On a
// first initialization they are empty and nothing happens.
void BodyBehaviour::UnregisterEvents() {
    for (const auto& ref : _voxels) {
        if (VoxelBehaviour* voxel = ref.Get()) {
            voxel->Hit.Unsubscribe(this, &BodyBehaviour::OnVoxelHit);
        }
    }
    for (const auto& ref : _bodyParts) {
        if (BodyPartBehaviour* part = ref.Get()) {
            part->Destructed.Unsubscribe(this, &BodyBehaviour::OnBodyPartDestructed);
        }
    }
}

// Clearing the flag first stops the work of FixedUpdate; the listeners, the movement, the parts
// and a running pin tween follow.
void BodyBehaviour::Dispose() {
    _isInitialized = false;
    UnregisterEvents();
    if (_movementBehaviour) {
        _movementBehaviour->Dispose();
    }
    for (const auto& ref : _bodyParts) {
        if (BodyPartBehaviour* part = ref.Get()) {
            part->Dispose();
        }
    }
    _pinTweener.Kill();
}

// Neighbouring limbs touch or overlap, and without this they would push each other apart.
void BodyBehaviour::IgnoreInternalCollisions() {
    std::vector<platform::Collider*> colliders;
    gameObject().GetComponentsInChildren(colliders, true);
    platform::Physics::IgnoreCollisionsAmong(colliders);
}

void BodyBehaviour::FixedUpdate() {
    if (!_isInitialized) {
        return;
    }
    if (_movementBehaviour) {
        _movementBehaviour->Tick();
    }
    // Comes after the tick, so a step the mover takes there is held back in the same physics step.
    KeepMoverWithBody();
    if (platform::Rigidbody* ragdoll = _ragdoll.Get()) {
        // The steering force stays as the last Move with a vector left it; Move with a single
        // number does not change it.
        ragdoll->AddForce(_inputForce + Vec3(0, _balanceForce, 0), platform::ForceMode::Force);
    }
}

void BodyBehaviour::KeepMoverWithBody() {
    // The puppet carries the body after its mover with an unbounded spring, so a mover walking
    // on through a blocking opponent would drag the body through it.
    platform::Transform* mover = Mover();
    platform::Rigidbody* ragdoll = _ragdoll.Get();
    if (!_isAlive || !mover || !ragdoll) {
        return;
    }
    platform::Rigidbody* carrier = _mover->GetComponent<platform::Rigidbody>();
    const Vec3 at = carrier ? carrier->Position() : mover->Position();
    const float body = ragdoll->Position().x;
    // Only x is limited. With a MaxMoverLead of 1, a body at 3 and a mover at 5, the mover is put
    // back to 4.
    const float x = std::clamp(at.x, body - MaxMoverLead, body + MaxMoverLead);
    // An exact comparison is enough, since clamp returns the value unchanged when it is in range.
    if (x == at.x) {
        return;
    }
    if (carrier) {
        carrier->SetPosition(Vec3(x, at.y, at.z));
    } else {
        mover->SetPosition(Vec3(x, at.y, at.z));
    }
}

// For a direction of (1, -0.5) the force is SteeringForce sideways and 0.5 * 20 = 10 times
// SteeringForce downwards.
void BodyBehaviour::Move(const platform::Vec2& direction) {
    const float k = direction.y < 0 ? DownwardSteeringFactor : UpwardSteeringFactor;
    _inputForce = Vec3(direction.x * SteeringForce, direction.y * SteeringForce * k, 0);
    Move(direction.x);
}

void BodyBehaviour::Move(float dir) {
    // A dead body takes every direction as 0, so a late input ends the walk and cannot start one.
    if (!_isAlive) {
        dir = 0;
    }
    _isMoving = dir != 0;
    if (dir == 0) {
        _animationBehaviour.ToggleWalk(false, 0, 0);
        // A fighter that stands still may be in the middle of a swing, which stopping the
        // animation would cut off.
        if (!_isAttacking) {
            _animationBehaviour.Stop();
        }
    } else {
        _animationBehaviour.ToggleWalk(true, WalkStepDuration, dir);
        _animationBehaviour.ChangeWalkSpeed(std::abs(dir));
    }
    if (_movementBehaviour) {
        _movementBehaviour->SetMovementDirection(dir);
    }
}

void BodyBehaviour::Stop() {
    Move(platform::Vec2(0, 0));
}

// The handle can outlast its routine, so the scheduler is asked whether it still runs.
bool BodyBehaviour::AttackRoutineRunning() const {
    platform::Engine* engine = platform::Engine::Current();
    return _attackRoutine && engine && engine->Routines().IsRunning(_attackRoutine);
}

void BodyBehaviour::StopAttackRoutine() {
    if (AttackRoutineRunning()) {
        StopCoroutine(_attackRoutine);
    }
    _attackRoutine = {};
}

void BodyBehaviour::ToggleAttacking(bool toggle) {
    // Set before the routine starts, because its loop ends when it reads false.
    _isAttacking = toggle;
    if (toggle) {
        // Switching on twice keeps the running routine; a second one would add swings of its own.
        if (!AttackRoutineRunning()) {
            _attackRoutine = StartCoroutine(AttackRoutine());
        }
    } else {
        StopAttackRoutine();
        _animationBehaviour.ToggleAttack(false);
    }
}

// One swing per turn of the loop, then a fresh random wait of 0.5 to 2 seconds. Switching the
// attack off stops the routine even during the wait.
platform::Routine BodyBehaviour::AttackRoutine() {
    while (_isAttacking) {
        const float interval = platform::Random::Range(MinAttackInterval, MaxAttackInterval);
        // A new swing may strike what the last ones struck.
        for (const auto& part : _bodyParts) {
            if (BodyPartBehaviour* p = part.Get()) {
                for (const auto& source : p->DamageSources()) {
                    if (DamageSource* s = source.Get()) {
                        s->ForgetStruckVoxels();
                    }
                }
            }
        }
        _animationBehaviour.ToggleAttack(true);
        co_await platform::WaitForSeconds{interval};
    }
}

void BodyBehaviour::OnVoxelHit(const HitData& data) {
    GetHit(data);
}

// Takes one hit and then ignores further ones until the cool-down is over; ignored hits cause no
// damage, knock-back or events. An accepted hit without a known source or attacker still runs
// through, with a damage of 0.
void BodyBehaviour::GetHit(const HitData& data) {
    if (!_canTakeHit) {
        return;
    }
    ++_acceptedHits;
    DamageSource* source = data.Source();
    if (source) {
        source->OnHitAccepted(data.Voxel());
    }
    // Replaces the current input with a step in negative x, which lasts until the next Move call.
    Move(platform::Vec2(-1, 0));

    CharacterController* attacker = source ? source->Owner() : nullptr;
    BodyBehaviour* attackerBody = attacker ? attacker->Body() : nullptr;
    platform::Rigidbody* own = _ragdoll.Get();
    platform::Rigidbody* other = attackerBody ? attackerBody->RagDoll() : nullptr;
    if (own && other) {
        // Only the direction between the two bodies counts; being normalized, the push is equally
        // strong at any distance.
        const Vec3 away = platform::math::Normalized(own->Position() - other->Position());
        own->AddForce(away * KnockBackSpeed, platform::ForceMode::VelocityChange);
    }

    if (TimeBehaviour* time = TimeBehaviour::Instance()) {
        time->DoSlowMotion();
    }
    // Closed before the parts are struck below, so a voxel hit raised by that would return at the
    // top.
    _canTakeHit = false;

    if (!_bodyParts.empty()) {
        // The limit is drawn again before each pass, which favours few passes: the first is
        // certain, the second has a chance of 3/4, the third 3/8, the fourth 3/32, and there is no
        // fifth. The same part may be picked more than once.
        for (int pass = 0;; ++pass) {
            const int passes = platform::Random::RangeInclusive(1, 4);
            if (pass >= passes) {
                break;
            }
            const auto index = static_cast<size_t>(platform::Random::Index(_bodyParts.size()));
            const int count = platform::Random::RangeInclusive(5, 9);
            if (BodyPartBehaviour* part = _bodyParts[index].Get()) {
                part->GetHitRandom(data, count);
            }
        }
    }

    if (_stat) {
        // Strength times the source's power, plus the attacker's weapon: power 3, factor 2, source
        // power 2 and weapon damage 4 make 3 * 2 * 2 + 4 = 16.
        int damage = 0;
        if (attacker && source) {
            const std::shared_ptr<CharData>& attackerStat = attacker->Data();
            const int strength = attackerStat ? attackerStat->Power() * attackerStat->CreativeFactor : 0;
            damage = strength * static_cast<int>(source->Power());
        }
        if (attackerBody) {
            damage += attackerBody->WeaponPower();
        }
        _stat->SetHealth(_stat->Health() - damage);
    }

    // Raised after the health has dropped but before Kill, so listeners already read the new
    // health.
    Hit.Invoke(data);
    if (_stat && _stat->Health() == 0) {
        Kill();
    }

    // The delayed call holds a reference it checks first, so it does nothing if the body is gone
    // by then.
    platform::Ref<BodyBehaviour> self(this);
    _coolDownCall = platform::TweenManager::DelayedCall(
        HitCoolDown,
        [self] {
            if (BodyBehaviour* body = self.Get()) {
                body->_canTakeHit = true;
            }
        },
        true);
    _coolDownCall.SetTarget(this);
}

// Takes effect once per life; later calls return at the top. Died comes last, so its listeners
// find the health at 0 and the movement already disposed. Voxel hits stay subscribed, so GetHit
// can still run on a dead body.
void BodyBehaviour::Kill() {
    if (!_isAlive) {
        return;
    }
    if (_stat) {
        _stat->SetHealth(0);
    }
    _isAlive = false;
    if (platform::Puppet* puppet = _puppetController.Get()) {
        puppet->Kill();
    }
    if (_movementBehaviour) {
        _movementBehaviour->Dispose();
    }
    Died.Invoke();
}

void BodyBehaviour::OnBodyPartDestructed(BodyPartBehaviour* part) {
    const BodyPart type = part->Type();
    _animationBehaviour.RemoveAttackType(type);
    if (type == BodyPart::Head || type == BodyPart::Body) {
        // Keeps the first cause. If the head goes first and the loop below then destroys the
        // trunk, a nested call for the trunk leaves the value at Head.
        if (!_takenApartBy) {
            _takenApartBy = type;
        }
        _canPickWeapon = false;
        for (const auto& ref : _bodyParts) {
            if (BodyPartBehaviour* p = ref.Get()) {
                p->Destruct();
            }
        }
        DropWeapon();
    }
    // The weapon goes with the right arm, and no other can be picked up from then on.
    if (type == BodyPart::RightArm) {
        _canPickWeapon = false;
        DropWeapon();
    }
    BodyPartDestructed.Invoke(part);
}

void BodyBehaviour::DropWeapon() {
    if (!_weapon) {
        return;
    }
    // _weapon holds only the weapon's data, not which object shows it, so all of them are hidden.
    for (const auto& ref : _weapons) {
        if (WeaponBehaviour* weapon = ref.Get()) {
            weapon->gameObject().SetActive(false);
        }
    }
    _weapon.reset();
}

void BodyBehaviour::WeaponPicked(std::shared_ptr<const WeaponData> weaponData) {
    for (const auto& ref : _weapons) {
        if (WeaponBehaviour* weapon = ref.Get()) {
            weapon->gameObject().SetActive(false);
        }
    }
    if (!weaponData) {
        return;
    }
    for (const auto& ref : _weapons) {
        WeaponBehaviour* weapon = ref.Get();
        if (!weapon || !weapon->GetWeaponData()) {
            continue;
        }
        // Matched by type: the first weapon object of the same type is shown, and the picked data,
        // not the object's own, becomes _weapon.
        if (weapon->GetWeaponData()->GetWeaponType() == weaponData->GetWeaponType()) {
            weapon->gameObject().SetActive(true);
            _weapon = std::move(weaponData);
            // Must follow the move above directly, since another turn of the loop would read the
            // emptied pointer.
            return;
        }
    }
}

void BodyBehaviour::LookAt(platform::Transform* point, std::function<void()> onComplete) {
    platform::Transform* mover = Mover();
    if (!mover) {
        return;
    }
    // Ends a turn still under way, so two tweens do not rotate the mover at once. With no point
    // this is all that happens, and onComplete is not called.
    platform::TransformTweens::Kill(*mover);
    if (!point) {
        return;
    }
    // Aims at where the point is now; the turn does not follow it if it moves.
    platform::Tween turn = platform::TransformTweens::LookAt(*mover, point->Position(), LookAtDuration);
    turn.SetEase(platform::Ease::Linear);
    if (onComplete) {
        turn.OnComplete(std::move(onComplete));
    }
}

void BodyBehaviour::TweenPinWeight(float to, float duration) {
    // A fall and a getting up may overlap; the newer one takes over from the weight reached so
    // far.
    _pinTweener.Kill();
    platform::Puppet* puppet = _puppetController.Get();
    if (!puppet) {
        return;
    }
    // Both callbacks check the puppet on each use: once it is gone, reading gives 0 and writing
    // does nothing.
    platform::Ref<platform::Puppet> target(puppet);
    _pinTweener = platform::TweenManager::To([target] { return target ? target->PinWeight() : 0.0f; },
                                             [target](float w) {
                                                 if (platform::Puppet* p = target.Get()) {
                                                     p->SetPinWeight(w);
                                                 }
                                             },
                                             to, duration);
    _pinTweener.SetTarget(puppet);
}

void BodyBehaviour::GetUp(float duration) {
    TweenPinWeight(_initialPinWeight, duration);
}

void BodyBehaviour::Fall(float duration) {
    TweenPinWeight(0, duration);
}

void BodyBehaviour::ResetVelocity() {
    for (const auto& ref : _rigidbodies) {
        if (platform::Rigidbody* body = ref.Get()) {
            body->SetVelocity(Vec3(0));
        }
    }
    // Reset separately, because SetRagDoll may have changed the ragdoll after Initialize filled
    // the list.
    if (platform::Rigidbody* ragdoll = _ragdoll.Get()) {
        ragdoll->SetVelocity(Vec3(0));
    }
}

// Asks the parts one after another. Null means the voxel belongs to none of the listed parts,
// which includes voxels of parts that were disabled at Initialize.
BodyPartBehaviour* BodyBehaviour::GetPart(const VoxelBehaviour* voxel) const {
    for (const auto& ref : _bodyParts) {
        BodyPartBehaviour* part = ref.Get();
        if (part && part->HasVoxel(voxel)) {
            return part;
        }
    }
    return nullptr;
}

} // namespace stompix
