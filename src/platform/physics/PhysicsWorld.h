#pragma once
// The physics world of one engine, over Bullet's discrete dynamics world. It is created on first
// use (the first rigid body or collider, or any Physics call) and steps once per fixed step from
// the engine's physics phase with Time::DeltaTime(), so a changed fixed step takes effect at the
// very next step. Each step:
//   1. pending structural changes are applied (colliders and bodies added, removed, switched
//      between kinematic and dynamic, moved in the hierarchy, layers changed);
//   2. transforms moved by code since the last step are pushed into the simulation (kinematic
//      bodies, static colliders, triggers, the kinematic shapes of riding pieces);
//   3. Bullet steps once by exactly dt (no substeps, no interpolation);
//   4. dynamic bodies' poses are written to their transforms (parents before children);
//   5. contact pairs that began or ended are delivered as OnTriggerEnter/Exit and
//      OnCollisionEnter/Exit, once per pair of colliders, after the whole step, through checked
//      handles, so a handler may destroy objects or change bodies.
// Same inputs in the same order give the same simulation: ids are given in creation order and
// nothing depends on addresses.
//
// Contact rules: two solid colliders collide when at least one is on a dynamic body; a trigger
// reports a collider when at least one of the two has a rigid body (kinematic counts); the
// layers of the two colliders' objects must collide in the layer matrix; and the pair must not
// be ignored. A pair whose collider is removed (disabled, deactivated, destroyed) is forgotten
// without an exit callback. A trigger and a collider meet when their shapes come within the
// contact offset, tested in the step's collision pass at the poses the step starts from (for a
// shape of many parts, against each part its bounds reach); trigger pairs make no contact points.
//
// Bodies carry no gyroscopic torque (a spinning body keeps its angular velocity between
// contacts), as in the usual game physics.
#include "platform/physics/Collision.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;

namespace platform {

class Collider;
class Rigidbody;
class ConfigurableJoint;
namespace detail {
class WorldCore;
} // namespace detail

class PhysicsWorld {
public:
    /// The current engine's world, created (and hooked into the engine's physics phase) on first
    /// use. Requires a running Engine.
    static PhysicsWorld& Current();
    /// A shared handle on the current engine's world; components hold one so the world outlives
    /// them.
    static std::shared_ptr<PhysicsWorld> Acquire();
    /// The current engine's world if it has been created, else nullptr.
    static PhysicsWorld* Existing();

    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Gravity acceleration (default (0, -9.81, 0)).
    Vec3 Gravity() const;
    void SetGravity(const Vec3& gravity);

    /// Layer collision matrix (all layers collide by default); symmetric.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    /// Bit mask of the layers that `layer` collides with.
    uint32_t LayerCollisionMask(int layer) const;

    /// Makes two colliders never collide or trigger each other (or undoes it). Kept across
    /// every later change of the colliders (a riding piece knocked off still ignores its body)
    /// until either collider is destroyed.
    void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
    /// The same as IgnoreCollision for every pair among `colliders`, in memory linear in their
    /// number instead of quadratic.
    void IgnoreCollisionsAmong(const std::vector<Collider*>& colliders);

    /// The closest collider hit by the ray within `maxDistance` whose layer is in `layerMask`.
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                 uint32_t layerMask, QueryTriggerInteraction triggers);
    /// Every collider (on a layer of `layerMask`) touching the sphere, in id order.
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                         QueryTriggerInteraction triggers);

    /// One physics step of `dt` seconds (the engine's physics hook calls it).
    void Step(float dt);
    /// A paused world takes no steps: bodies keep their poses and velocities, forces and torques
    /// added meanwhile are dropped at each step they were meant for, no contact begins or ends,
    /// and transforms moved by code are pushed in when stepping resumes. Pending structural
    /// changes are still applied, and queries still answer. For a game that knows that nothing
    /// in the world is seen or matters for a while (a screen hides all of it after the outcome is
    /// decided); StepCount() stands still meanwhile. Not paused by default.
    bool IsPaused() const;
    void SetPaused(bool paused);
    /// Fewer solver iterations for steps shorter than `normalStep` (0 turns it off, the default):
    /// such a step solves the bodies' iteration count scaled by dt / normalStep, rounded up and
    /// at least `minimum`. Each step starts from the impulses the last one found and leaves an
    /// error that shrinks with its length, so a step a twentieth as long holds joints and
    /// contacts as tight with a few iterations (slow motion's short steps).
    void SetShortStepIterations(float normalStep, int minimum);
    /// Applies pending structural changes now (queries and steps do it themselves).
    void SyncStructure();

    /// Distance below which two shapes count as touching for the callbacks (default 0.01 m).
    float ContactOffset() const;
    void SetContactOffset(float metres);

    /// The Bullet world, for tests and benchmarks.
    btDiscreteDynamicsWorld& BulletWorld();
    /// Number of Bullet objects in the world, and of them the kinematic shapes of riding pieces.
    int ObjectCount() const;
    int RiderGroupCount() const;
    /// Steps taken so far.
    int64_t StepCount() const;

private:
    // The components register, mark their changes and read the world's state through its core.
    friend class Collider;
    friend class Rigidbody;
    friend class ConfigurableJoint;
    friend class detail::WorldCore;

    PhysicsWorld();
    detail::WorldCore& Core() { return *_core; }

    std::unique_ptr<detail::WorldCore> _core;
};

} // namespace platform
