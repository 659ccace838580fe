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
#include "platform/physics/detail/PairSet.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btPersistentManifold;
class btCollisionShape;
class btCollisionDispatcher;
class btTransform;
struct btBroadphasePair;
struct btDispatcherInfo;

namespace platform {

class Engine;
class Transform;
class Collider;
class Rigidbody;
class ConfigurableJoint;
class Component;
namespace detail {
struct Proxy;
struct BulletParts;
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
    Vec3 Gravity() const { return _gravity; }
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
    /// Applies pending structural changes now (queries and steps do it themselves).
    void SyncStructure() {
        if (_structureDirty) {
            ApplyStructure();
        }
    }

    /// Distance below which two shapes count as touching for the callbacks (default 0.01 m).
    float ContactOffset() const { return _contactOffset; }
    void SetContactOffset(float metres) { _contactOffset = metres; }

    /// The Bullet world, for tests and benchmarks.
    btDiscreteDynamicsWorld& BulletWorld();
    /// Number of Bullet objects in the world, and of them the kinematic shapes of riding pieces.
    int ObjectCount() const;
    int RiderGroupCount() const { return _riderGroupCount; }
    /// Steps taken so far.
    int64_t StepCount() const { return _stepCount; }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class ConfigurableJoint;
    struct Filter;
    struct PairRecord {
        int64_t seen = 0;
        bool trigger = false;
    };
    struct PendingEvent {
        uint64_t key;
        uint32_t a, b;
        bool enter;
        bool trigger;
        Collision* collisionA = nullptr;
        Collision* collisionB = nullptr;
    };

    explicit PhysicsWorld(Engine& engine);
    void ApplyStructure();

    // Registration (called by the components).
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void Register(ConfigurableJoint& j);
    void Unregister(ConfigurableJoint& j);
    void MarkDirty(Collider& c);
    void MarkDirty(Rigidbody& rb);
    void MarkDirty(ConfigurableJoint& j);
    void MarkSubtreeDirty(Transform& root);
    void QueueRefresh(detail::Proxy& p);

    // Structure.
    uint32_t EnsureId(Collider& c);
    Rigidbody* FindAttachedBody(const Collider& c) const;
    Rigidbody* FindCarrier(const Rigidbody& rb) const;
    void Detach(Collider& c);
    void Assign(Collider& c);
    void AddMember(detail::Proxy& p, Collider& c);
    void RemoveMember(detail::Proxy& p, Collider& c);
    void RebuildBody(Rigidbody& rb);
    void RebuildMembers(detail::Proxy& p);
    detail::Proxy& RiderGroup(Rigidbody& carrier, int layer);
    void ReleaseRiderGroups(Rigidbody& carrier);
    void AddObject(detail::Proxy& p);
    void RemoveObject(detail::Proxy& p);
    void UpdateProxyFilter(detail::Proxy& p);
    void SetChildTransform(detail::Proxy& p, Collider& c);
    void RecordChain(Collider& c, const Transform* owner);
    void Unobserve(Collider& c, bool keepOwn);
    static void OnPlacement(Transform& t, int change);
    void PlacementChanged(Transform& t, int change);
    void UpdateSolverIterations();
    void RemoveJointConstraints(Rigidbody& rb);
    void ListAdd(std::vector<Rigidbody*>& list, Rigidbody& rb);
    void ListRemove(std::vector<Rigidbody*>& list, Rigidbody& rb);

    // Stepping.
    static void Remember(Rigidbody& rb);
    static bool MovedByCode(Rigidbody& rb);
    void PushTransforms(float dt);
    void PullTransforms();
    void CollectContacts();
    void Dispatch();
    void Deliver(Component& target, const PendingEvent& e, bool sideA);

    // Filtering.
    bool LayersCollide(int a, int b) const { return (_layerMatrix[size_t(a & 31)] >> (b & 31)) & 1u; }
    bool PairIgnored(const Collider& a, const Collider& b) const;
    bool ProxiesMayCollide(const detail::Proxy& a, const detail::Proxy& b) const;
    bool MembersMayCollide(const Collider& a, const Collider& b) const;
    const std::vector<uint32_t>& CommonGroups(const detail::Proxy& p) const;
    static bool ChildPairCallback(const btCollisionShape* s0, const btCollisionShape* s1);
    // Pairs with a trigger are only tested for overlap (no contact points are made); the rest go
    // to Bullet's narrowphase.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    void FindTriggerOverlaps(const btCollisionObject& a, const detail::Proxy& pa, const btCollisionObject& b,
                             const detail::Proxy& pb);
    void TestTriggerLeaves(const detail::Proxy& pa, const btCollisionShape& sa, const btTransform& ta, int ia,
                           const detail::Proxy& pb, const btCollisionShape& sb, const btTransform& tb,
                           int ib);

    Engine* _engine;
    std::unique_ptr<detail::BulletParts> _bt;
    std::unique_ptr<Filter> _filter;
    Vec3 _gravity{0, -9.81f, 0};
    std::array<uint32_t, 32> _layerMatrix;
    float _contactOffset = 0.01f;
    int64_t _stepCount = 0;

    uint32_t _nextColliderId = 1;
    std::vector<Collider*> _colliderById; // index: id; nullptr once unregistered
    std::vector<Collider*> _colliders;    // registered
    std::vector<Rigidbody*> _bodies;      // registered
    std::vector<Rigidbody*> _dynamic;     // own dynamic bodies, parents before children
    bool _dynamicOrderDirty = false;
    std::vector<Rigidbody*> _kinematic; // own kinematic bodies
    std::vector<Rigidbody*> _carriers;  // bodies with riding pieces
    std::vector<detail::Proxy*> _loose; // static and trigger proxies
    std::vector<ConfigurableJoint*> _joints;
    int _riderGroupCount = 0;

    // Checked handles: a component may be destroyed while it waits here.
    std::vector<Ref<Collider>> _dirtyColliders;
    std::vector<Ref<Rigidbody>> _dirtyBodies;
    std::vector<Ref<ConfigurableJoint>> _dirtyJoints;
    std::vector<detail::Proxy*> _refresh;
    bool _structureDirty = false;
    int _solverIterations = 6;
    // Colliders whose placement in their owner goes through an observed transform above them.
    std::unordered_map<Transform*, std::vector<Collider*>> _chainUsers;

    // Ignore table: single pairs, groups of mutually ignoring colliders, and pairs taken back
    // out of a group.
    detail::PairSet _ignored;
    detail::PairSet _unignored;
    uint32_t _nextIgnoreGroup = 1;
    uint64_t _ignoreVersion = 1;

    std::unordered_map<uint64_t, PairRecord> _pairs;
    std::vector<PendingEvent> _events;
    // Trigger and collider pairs found overlapping during the step's collision pass.
    std::vector<std::pair<Collider*, Collider*>> _triggerHits;
    std::vector<std::unique_ptr<Collision>> _collisionPool;
    size_t _collisionsUsed = 0;
    bool _dispatching = false;
};

} // namespace platform
