/*
 * Holds a body's settings and passes its poses, velocities and pushes on to a Bullet body.
 * Settings are stored here first, so they outlast the times when there is no live Bullet body.
 * Enabling registers the body with the shared world's core and disabling takes it out. Calls that
 * place or push the body go through BulletBody(), which first lets the core apply pending
 * structure changes, while velocity reads use LiveBody(), which only looks. A riding piece has no
 * live body: pushes on it are dropped and its velocities are read from its carrier.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/Proxy.h"
#include "platform/physics/detail/WorldCore.h"
#include "platform/scene/GameObject.h"

#include <btBulletDynamicsCommon.h>
#include <cmath>

namespace platform {

using detail::ToBt;
using detail::ToVec;

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (_registered && _world) {
        _world->Core().Unregister(*this);
    }
    // Joints hold plain pointers to the bodies they link, so both sides are checked and cleared
    // here; otherwise a joint that outlives this body would keep a dangling pointer.
    for (ConfigurableJoint* j : _joints) {
        if (j->_linkedOwn == this) {
            j->_linkedOwn = nullptr;
        }
        if (j->_linkedConnected == this) {
            j->_linkedConnected = nullptr;
        }
    }
}

void Rigidbody::Awake() {
    // OnEnable calls this again, so a world already held is kept.
    if (!_world) {
        _world = PhysicsWorld::Acquire();
    }
}

void Rigidbody::OnEnable() {
    Awake();
    _world->Core().Register(*this);
}

void Rigidbody::OnDisable() {
    if (_registered) {
        _world->Core().Unregister(*this);
    }
}

void Rigidbody::OnDestroy() {
    OnDisable();
}

btRigidBody* Rigidbody::Body() const {
    // The proxy is kept while the body rides, so a non-null result does not mean that Bullet is
    // stepping it; LiveBody() tests that.
    return _proxy ? static_cast<btRigidBody*>(_proxy->object.get()) : nullptr;
}

btRigidBody* Rigidbody::LiveBody() const {
    // The body's own Bullet body while it is simulated by itself (not riding, in the world).
    return _registered && !_carrier && _proxy && _proxy->inWorld ? Body() : nullptr;
}

btRigidBody* Rigidbody::BulletBody() const {
    if (_world && _registered) {
        // The sync can change which Bullet body exists, so the pointer is fetched after it.
        // Despite being const, this call can therefore alter the world.
        _world->Core().SyncStructure();
    }
    return LiveBody();
}

void Rigidbody::SetMass(float mass) {
    mass = std::max(mass, 1e-7f);
    // Inertia grows in proportion to mass for an unchanged shape: going from 2 kg to 6 kg triples
    // it. This must run before _mass is overwritten, and the floor on the mass keeps the next
    // call's division away from zero.
    _inertia *= mass / _mass;
    _mass = mass;
    if (btRigidBody* b = LiveBody(); b && !_isKinematic) {
        b->setMassProps(_mass, ToBt(_inertia));
        // setMassProps changes only the inertia along the body's own axes; the world-space tensor
        // that torques use is rebuilt here.
        b->updateInertiaTensor();
    }
}

void Rigidbody::SetDrag(float drag) {
    _drag = std::max(drag, 0.0f);
    // No step lasts -1 s, so this marks the damping as out of date until ApplyDamping stores the
    // dt it worked with.
    _dampingDt = -1;
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = std::max(drag, 0.0f);
    _dampingDt = -1;
}

void Rigidbody::ApplyDamping(float dt) {
    // Bullet scales velocity by (1 - d)^dt each step; choose d so that the step's factor is
    // 1 / (1 + drag * dt).
    const auto factor = [dt](float drag) {
        if (drag <= 0) {
            return 0.0f;
        }
        // With drag 2 and dt 0.02 the wanted factor is 1 / 1.04 = 0.9615, so d = 1 - 0.9615^50,
        // about 0.859; Bullet's (1 - 0.859)^0.02 then gives 0.9615 again.
        const float d = 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
        return std::clamp(d, 0.0f, 1.0f);
    };
    // Body() rather than LiveBody(), so a body kept out of the world while it rides gets its
    // damping too.
    if (btRigidBody* b = Body()) {
        b->setDamping(factor(_drag), factor(_angularDrag));
    }
    _dampingDt = dt;
}

void Rigidbody::SetUseGravity(bool use) {
    if (use == _useGravity) {
        return;
    }
    _useGravity = use;
    if (btRigidBody* b = LiveBody(); b && !_isKinematic) {
        if (use) {
            b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b->setGravity(ToBt(_world->Gravity()));
        } else {
            // The flag stops Bullet from giving the body the world's gravity again later; the zero
            // vector removes the gravity it already has.
            b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b->setGravity(btVector3(0, 0, 0));
        }
        // A sleeping body would not react to the change until something else woke it.
        b->activate();
    }
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == _isKinematic) {
        return;
    }
    _isKinematic = kinematic;
    if (_registered) {
        _world->Core().MarkDirty(*this);
        // At once: a caller that switches a piece to dynamic pushes it right after.
        _world->Core().SyncStructure();
    }
}

void Rigidbody::PlacedOutsideTheSimulation(btRigidBody& body) const {
    // Bullet brings the bounds of the bodies it steps up to date, not of one it leaves out.
    if (!_simulated) {
        _world->BulletWorld().updateSingleAabb(&body);
    }
}

void Rigidbody::SetSimulated(bool simulated) {
    if (simulated == _simulated) {
        return;
    }
    _simulated = simulated;
    if (btRigidBody* b = LiveBody(); b && !_isKinematic) {
        detail::WorldCore::ApplySimulated(*this, *b, _world->Gravity());
    }
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    _constraints = constraints;
    if (_registered) {
        // Only marks the body; unlike SetIsKinematic, the change waits for the next structure
        // sync.
        _world->Core().MarkDirty(*this);
    }
}

Vec3 Rigidbody::Velocity() const {
    if (_carrier) {
        // Includes what the carrier's turning adds: a piece 3 m from the axis of a carrier turning
        // at 2 rad/s reads 6 m/s from that alone.
        return _carrier->GetPointVelocity(transform().Position());
    }
    if (btRigidBody* b = LiveBody()) {
        return ToVec(b->getLinearVelocity());
    }
    return Vec3(0);
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
    if (_isKinematic) {
        return;
    }
    if (btRigidBody* b = BulletBody()) {
        b->setLinearVelocity(ToBt(velocity));
        b->activate();
    }
}

Vec3 Rigidbody::AngularVelocity() const {
    if (_carrier) {
        return _carrier->AngularVelocity();
    }
    if (btRigidBody* b = LiveBody()) {
        return ToVec(b->getAngularVelocity());
    }
    return Vec3(0);
}

void Rigidbody::SetAngularVelocity(const Vec3& angularVelocity) {
    if (_isKinematic) {
        return;
    }
    if (btRigidBody* b = BulletBody()) {
        b->setAngularVelocity(ToBt(angularVelocity));
        b->activate();
    }
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    _maxAngularVelocity = std::max(radiansPerSecond, 0.0f);
}

void Rigidbody::SetSolverIterations(int iterations) {
    _solverIterations = std::max(iterations, 1);
    if (_registered) {
        // The world runs the largest count among its bodies, so one body's change can alter the
        // count for all of them.
        _world->Core().MarkStructureDirty();
    }
}

void Rigidbody::SetSolverVelocityIterations(int iterations) {
    _solverVelocityIterations = std::max(iterations, 1);
}

Vec3 Rigidbody::Position() const {
    return transform().Position();
}

Quat Rigidbody::Rotation() const {
    return transform().Rotation();
}

void Rigidbody::SetPosition(const Vec3& position) {
    transform().SetPosition(position);
    if (btRigidBody* b = BulletBody()) {
        const Quat q = transform().Rotation();
        // Bullet's pose sits at the centre of mass, not at the transform's origin. With the origin
        // at (1, 0, 0), a local centre of (0, 0.5, 0) and a quarter turn about z, the Bullet
        // position is (0.5, 0, 0).
        const btTransform pose = ToBt(position + q * _centerOfMass, q);
        b->setWorldTransform(pose);
        // Bullet derives a kinematic body's speed from the gap between its interpolation pose and
        // its world pose, so that gap is left open for it and closed only for a dynamic body.
        if (!_isKinematic) {
            // A dynamic body is placed; a kinematic one travels there during the next step.
            b->setInterpolationWorldTransform(pose);
            b->activate();
            PlacedOutsideTheSimulation(*b);
        }
        // Notes the pose as already synchronised, so that the next step does not take it for a
        // fresh move by code.
        detail::WorldCore::Remember(*this);
    }
}

void Rigidbody::SetRotation(const Quat& rotation) {
    transform().SetRotation(rotation);
    if (btRigidBody* b = BulletBody()) {
        const Quat q = transform().Rotation();
        // Turning about the transform's origin swings an off-centre centre of mass around it, so
        // the position part has to be recomputed too.
        const btTransform pose = ToBt(transform().Position() + q * _centerOfMass, q);
        b->setWorldTransform(pose);
        if (!_isKinematic) {
            b->setInterpolationWorldTransform(pose);
            b->activate();
            PlacedOutsideTheSimulation(*b);
        }
        detail::WorldCore::Remember(*this);
    }
}

void Rigidbody::MovePosition(const Vec3& position) {
    // SetPosition already tells the two cases apart: a kinematic body travels, a dynamic one is
    // placed.
    SetPosition(position);
}

void Rigidbody::MoveRotation(const Quat& rotation) {
    SetRotation(rotation);
}

Vec3 Rigidbody::WorldCenterOfMass() const {
    return transform().Position() + transform().Rotation() * _centerOfMass;
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
    if (_carrier) {
        return _carrier->GetPointVelocity(worldPoint);
    }
    if (btRigidBody* b = LiveBody()) {
        // Bullet wants the offset from the centre of mass, in world axes, and adds the turning
        // part to the linear velocity.
        return ToVec(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
    }
    return Vec3(0);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (_isKinematic) {
        return;
    }
    btRigidBody* b = BulletBody();
    if (!b) {
        return;
    }
    const btVector3 f = ToBt(force);
    // Bullet knows only forces, which gather until the step, and impulses, which change the
    // velocity at once. The modes that ignore mass are scaled by it first: an Acceleration of 10
    // on 3 kg becomes a force of 30, a VelocityChange of 2 an impulse of 6.
    switch (mode) {
    case ForceMode::Force:
        b->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        b->applyCentralForce(f * _mass);
        break;
    case ForceMode::Impulse:
        b->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        b->applyCentralImpulse(f * _mass);
        break;
    }
    // Bullet does not move a sleeping body, so the push would have no effect without this.
    b->activate();
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
    AddForce(transform().Rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (_isKinematic) {
        return;
    }
    btRigidBody* b = BulletBody();
    if (!b) {
        return;
    }
    const btVector3 t = ToBt(torque);
    // World inertia: R diag(I) R^T, for the modes that ignore it.
    const auto worldInertia = [&](const btVector3& v) {
        const btMatrix3x3& r = b->getWorldTransform().getBasis();
        // The inertia is diagonal only in the body's axes, so the vector is turned into them,
        // scaled and turned back. For an unrotated body with _inertia.y = 0.5, an acceleration of
        // 4 about y needs a torque of 2.
        const btVector3 local = r.transpose() * v;
        return r * btVector3(local.x() * _inertia.x, local.y() * _inertia.y, local.z() * _inertia.z);
    };
    switch (mode) {
    case ForceMode::Force:
        b->applyTorque(t);
        break;
    case ForceMode::Acceleration:
        b->applyTorque(worldInertia(t));
        break;
    case ForceMode::Impulse:
        b->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        b->applyTorqueImpulse(worldInertia(t));
        break;
    }
    b->activate();
}

void Rigidbody::AddRelativeTorque(const Vec3& torque, ForceMode mode) {
    AddTorque(transform().Rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
    if (_isKinematic) {
        return;
    }
    btRigidBody* b = BulletBody();
    if (!b) {
        return;
    }
    const btVector3 f = ToBt(force);
    // The lever arm starts at the centre of mass; a push whose line passes through it does not
    // turn the body.
    const btVector3 rel = ToBt(position) - b->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        b->applyForce(f, rel);
        break;
    case ForceMode::Acceleration:
        // Only the mass is cancelled out here; how fast the body turns still depends on its
        // inertia.
        b->applyForce(f * _mass, rel);
        break;
    case ForceMode::Impulse:
        b->applyImpulse(f, rel);
        break;
    case ForceMode::VelocityChange:
        b->applyImpulse(f * _mass, rel);
        break;
    }
    b->activate();
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vec3& position, float radius,
                                  float upwardsModifier, ForceMode mode) {
    // BulletBody() also synchronises the structure, so _colliders is current for the loop below.
    if (_isKinematic || !BulletBody()) {
        return;
    }
    // The body's point nearest to the explosion.
    Vec3 point = WorldCenterOfMass();
    float best = math::Distance(point, position);
    for (const Collider* c : _colliders) {
        const Vec3 p = c->ClosestPoint(position);
        const float d = math::Distance(p, position);
        // The first collider replaces the centre of mass even when it is farther away, so the
        // centre counts only for a body without colliders.
        if (d < best || c == _colliders.front()) {
            best = d;
            point = p;
        }
    }
    if (radius > 0 && best > radius) {
        return;
    }
    // A force of 100 with radius 5 and a nearest point 2 m away gives 100 * (1 - 2 / 5) = 60.
    const float strength = radius > 0 ? explosionForce * (1.0f - best / radius) : explosionForce;
    // The lowered origin affects only the direction; the fall-off above was measured from the real
    // position.
    const Vec3 origin = position - math::Up() * upwardsModifier;
    Vec3 dir = math::Normalized(point - origin);
    // A unit vector has squared length 1, so a value below 0.5 means the two points coincide and
    // give no direction.
    if (math::SqrMagnitude(dir) < 0.5f) {
        // The explosion is inside the body: push from its centre outwards, or up.
        dir = math::Normalized(WorldCenterOfMass() - origin);
        if (math::SqrMagnitude(dir) < 0.5f) {
            dir = math::Up();
        }
    }
    AddForceAtPosition(dir * strength, point, mode);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = LiveBody();
    // isActive() is also false for a body whose simulation is disabled, so _simulated is tested to
    // keep that from counting as sleep.
    return b && !_isKinematic && _simulated && !b->isActive();
}

void Rigidbody::Sleep() {
    if (btRigidBody* b = BulletBody(); b && !_isKinematic && _simulated) {
        // Without this the body would resume its old motion when woken.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->forceActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    // Forcing a state overrides even a disabled one, so a body that is not simulated must not get
    // past this test.
    if (btRigidBody* b = BulletBody(); b && !_isKinematic && _simulated) {
        b->forceActivationState(ACTIVE_TAG);
        // Also resets Bullet's deactivation timer, so the body does not doze off again at once.
        b->activate(true);
    }
}

const std::vector<Collider*>& Rigidbody::Colliders() const {
    if (_world && _registered) {
        _world->Core().SyncStructure();
    }
    // The caller gets the body's own list, whose contents a later structure sync may change.
    return _colliders;
}

} // namespace platform
