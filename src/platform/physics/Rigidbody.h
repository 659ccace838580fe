#pragma once
// A body simulated by the physics world. Its object's transform and the simulation are kept in
// step both ways: before every physics step a transform moved by code is pushed into the
// simulation (a kinematic body then pushes what it meets at the speed it moved), after the step
// a dynamic body's pose is written back to its transform.
//
// The body's shape is made of the solid colliders on its object and on descendants that have no
// rigid body of their own; its centre of mass is their volume-weighted centroid and its inertia
// their combined inertia at the body's mass.
//
// A kinematic body below another rigid body (a piece riding on a moving part) does not get an
// object of its own in the simulation: its colliders become part of one kinematic shape per
// carrier and layer, which costs almost nothing per step however many pieces ride. It keeps its
// own layer, its contacts and its trigger callbacks; switching it to dynamic (or moving it out
// from under its carrier) makes it a body of its own from the next step.
#include "platform/physics/ForceMode.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

class btRigidBody;

namespace platform {

class Collider;
class ConfigurableJoint;
class PhysicsWorld;
namespace detail {
struct Proxy;
class WorldCore;
} // namespace detail

/// Axes a body may not move or turn about (world axes), combinable with |.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
    FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (uint32_t(set) & uint32_t(flag)) == uint32_t(flag);
}

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    /// Mass in kg (default 1; values below 1e-7 are raised to it).
    float Mass() const { return _mass; }
    void SetMass(float mass);
    /// Linear drag per second (default 0): each step scales velocity by 1 / (1 + drag * dt).
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    /// Angular drag per second (default 0.05), as Drag for the angular velocity.
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    /// Whether the world's gravity acts on the body (default true).
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    /// A kinematic body is moved only by its transform (or MovePosition/MoveRotation), never by
    /// forces or contacts, and pushes dynamic bodies. Switching takes effect at once.
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    /// A dynamic body that is not simulated stands where its transform puts it: gravity, forces,
    /// contacts and joints leave it where it is, and a move of its transform places it (and its
    /// riding pieces) without giving it a velocity. Bodies that are simulated still meet it as
    /// an obstacle. Simulated again, it moves on from where it stands with the velocities it had.
    /// For a figure held by its animation; a kinematic body keeps the setting for when it turns
    /// dynamic. True by default.
    bool IsSimulated() const { return _simulated; }
    void SetSimulated(bool simulated);
    RigidbodyConstraints Constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);

    /// Linear velocity of the centre of mass, world space, m/s.
    Vec3 Velocity() const;
    /// Sets the velocity and wakes the body (ignored for kinematic bodies).
    void SetVelocity(const Vec3& velocity);
    /// Angular velocity, world space, radians per second.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& angularVelocity);
    /// Upper bound of the angular speed in radians per second (default 7), applied every step.
    float MaxAngularVelocity() const { return _maxAngularVelocity; }
    void SetMaxAngularVelocity(float radiansPerSecond);
    /// Solver iterations wanted for this body (default 6 and 1). Bullet solves the whole world
    /// at once, so the world uses the largest position count among its bodies; the velocity
    /// count is kept for callers and does not change the solve.
    int SolverIterations() const { return _solverIterations; }
    void SetSolverIterations(int iterations);
    int SolverVelocityIterations() const { return _solverVelocityIterations; }
    void SetSolverVelocityIterations(int iterations);

    /// Position and rotation of the body (its transform's origin), world space.
    Vec3 Position() const;
    Quat Rotation() const;
    /// Teleports the body (and its transform) to `position`; velocities are kept.
    void SetPosition(const Vec3& position);
    void SetRotation(const Quat& rotation);
    /// Moves the body to `position` by the next step. A kinematic body travels there during the
    /// step, pushing what is in the way; a dynamic body is placed there.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    /// Centre of mass in world space, and relative to the body's transform (local space).
    Vec3 WorldCenterOfMass() const;
    Vec3 CenterOfMass() const { return _centerOfMass; }
    /// Principal moments of inertia about the centre of mass along the body's local axes, kg m2.
    Vec3 InertiaTensor() const { return _inertia; }
    /// Velocity of the body's material at `worldPoint`.
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    /// Adds a force (world space) at the centre of mass.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// Adds a force given in the body's local space.
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// Adds a torque (world space).
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    /// Adds a force at a world point, which also turns the body.
    void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
    /// An explosion at `position`: the body receives `explosionForce` scaled by (1 - d / radius),
    /// d the distance from the explosion to the point of the body's colliders closest to it,
    /// applied at that point and directed away from the explosion; nothing beyond `radius`
    /// (radius 0: no fall-off). `upwardsModifier` moves the explosion's apparent centre down by
    /// that many metres for the direction, which lifts the bodies it throws.
    void AddExplosionForce(float explosionForce, const Vec3& position, float radius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    /// A body that is not simulated neither sleeps nor wakes.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    /// The colliders that make up this body's shape (triggers excluded), as of the last step.
    const std::vector<Collider*>& Colliders() const;
    /// The Bullet body (nullptr for a riding piece or while the object is inactive). For tests
    /// and benchmarks.
    btRigidBody* BulletBody() const;
    /// True while the body rides on a carrier as part of its kinematic shape.
    bool IsRiding() const { return _carrier != nullptr; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class detail::WorldCore;
    friend class Collider;
    friend class ConfigurableJoint;

    void ApplyDamping(float dt);
    // Keeps the bounds of a body that is not simulated where code placed it.
    void PlacedOutsideTheSimulation(btRigidBody& body) const;
    btRigidBody* Body() const;
    btRigidBody* LiveBody() const;

    float _mass = 1;
    float _drag = 0;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _simulated = true;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    float _maxAngularVelocity = 7;
    int _solverIterations = 6;
    int _solverVelocityIterations = 1;

    // Physics-world bookkeeping.
    std::shared_ptr<PhysicsWorld> _world;
    bool _registered = false;
    bool _dirty = false;
    std::unique_ptr<detail::Proxy> _proxy; // own body (kept while riding, out of the world)
    std::vector<Collider*> _colliders;     // solid colliders of this body's shape
    Rigidbody* _carrier = nullptr;         // set while riding
    std::vector<std::unique_ptr<detail::Proxy>> _riderGroups; // shapes of the pieces riding on it
    Vec3 _centerOfMass{0};
    Vec3 _inertia{1};
    Vec3 _stepVelocity{0}; // velocities as the last step began (for collision reports)
    Vec3 _stepAngularVelocity{0};
    // Where the transform was when the world last synchronised it: root transforms by their
    // local values (no world matrix needed), others by their change stamp.
    bool _root = false;
    bool _written = false;
    Vec3 _syncedPosition{0};
    Quat _syncedRotation = math::Identity();
    uint64_t _stamp = ~0ull;
    uint64_t _carrierStamp = ~0ull;
    int _depth = 0;
    int _listIndex = -1;
    float _dampingDt = -1;
    std::vector<ConfigurableJoint*> _joints; // joints that use this body (either side)
};

} // namespace platform
