#pragma once
// The state and the workings of one PhysicsWorld (PhysicsWorld.h says what the world does). The
// methods are grouped by concern; each group lives in the source file its heading names:
//   PhysicsWorld.cpp       creation and settings
//   WorldFilter.cpp        which pairs may meet: layer matrix, ignore table, broadphase filter
//   WorldRegistration.cpp  components joining and leaving, changes marked for the next sync
//   WorldStructure.cpp     applying marked changes: proxies, compound shapes, riding pieces
//   WorldBodies.cpp        a body's mass, inertia, shape and flags rebuilt from its colliders
//   WorldStep.cpp          one step: poses in, Bullet, poses out
//   WorldContacts.cpp      trigger overlaps, contact pairs begun and ended, their delivery
//   WorldQueries.cpp       ray casts and overlap tests
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/detail/PairSet.h"
#include "platform/physics/detail/RowSolver.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"

#include <array>
#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {
class Component;
class Transform;
class Rigidbody;
class ConfigurableJoint;
} // namespace platform

namespace platform::detail {

struct Proxy;

// The Bullet objects of one world, in the order they must be built.
struct BulletParts {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    RowSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Shape of a body whose colliders are all gone: an empty compound has a point-sized box.
    btCompoundShape empty{false, 0};
};

class WorldCore {
public:
    // ---- Creation and settings (PhysicsWorld.cpp)
    WorldCore();
    ~WorldCore();
    WorldCore(const WorldCore&) = delete;
    WorldCore& operator=(const WorldCore&) = delete;

    Vec3 Gravity() const { return _gravity; }
    void SetGravity(const Vec3& gravity);
    float ContactOffset() const { return _contactOffset; }
    void SetContactOffset(float metres) { _contactOffset = metres; }
    btDiscreteDynamicsWorld& BulletWorld() { return _bt->world; }
    int ObjectCount() const { return _bt->world.getNumCollisionObjects(); }
    int RiderGroupCount() const { return _riderGroupCount; }
    int64_t StepCount() const { return _stepCount; }

    // ---- Which pairs may meet (WorldFilter.cpp)
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const { return !LayersCollide(layer1, layer2); }
    uint32_t LayerCollisionMask(int layer) const { return _layerMatrix[size_t(layer & 31)]; }
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
    void IgnoreCollisionsAmong(const std::vector<Collider*>& colliders);

    // ---- Components joining and leaving (WorldRegistration.cpp)
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void Register(ConfigurableJoint& j);
    void Unregister(ConfigurableJoint& j);
    // Queues the component for the next sync.
    void MarkDirty(Collider& c);
    void MarkDirty(Rigidbody& rb);
    void MarkDirty(ConfigurableJoint& j);
    // Asks the next sync to run even when nothing is queued (solver settings changed).
    void MarkStructureDirty() { _structureDirty = true; }

    // ---- Applying marked changes (WorldStructure.cpp)
    void SyncStructure() {
        if (_structureDirty) {
            ApplyStructure();
        }
    }

    // ---- Stepping (WorldStep.cpp)
    void Step(float dt);
    bool IsPaused() const { return _paused; }
    void SetPaused(bool paused) { _paused = paused; }
    void SetShortStepIterations(float normalStep, int minimum) {
        _shortStep = normalStep > 0 ? normalStep : 0;
        _shortStepMinimum = minimum > 1 ? minimum : 1;
    }
    // Records the pose a body's transform has now, so that only later moves by code are pushed.
    static void Remember(Rigidbody& rb);
    // Takes a dynamic body out of the simulation or puts it back (Rigidbody::SetSimulated).
    static void ApplySimulated(const Rigidbody& rb, btRigidBody& body, const Vec3& gravity);

    // ---- Queries (WorldQueries.cpp)
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                 uint32_t layerMask, QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                         QueryTriggerInteraction triggers);

private:
    // The broadphase consults the world for every new pair of objects.
    struct Filter : btOverlapFilterCallback {
        explicit Filter(WorldCore& w) : world(w) {}
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
        WorldCore& world;
    };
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

    // ---- Which pairs may meet (WorldFilter.cpp)
    bool LayersCollide(int a, int b) const { return (_layerMatrix[size_t(a & 31)] >> (b & 31)) & 1u; }
    // Asked for every pair of parts the broadphase or a compound brings up, so defined below.
    bool PairIgnored(const Collider& a, const Collider& b) const;
    bool MembersMayCollide(const Collider& a, const Collider& b) const;
    bool ProxiesMayCollide(const Proxy& a, const Proxy& b) const;
    const std::vector<uint32_t>& CommonGroups(const Proxy& p) const;
    static bool ChildPairCallback(const btCollisionShape* s0, const btCollisionShape* s1);
    void UpdateProxyFilter(Proxy& p);
    // Has the proxy's broadphase pairs filtered again at the next sync.
    void QueueRefresh(Proxy& p);

    // ---- Components joining and leaving (WorldRegistration.cpp)
    uint32_t EnsureId(Collider& c);
    void MarkSubtreeDirty(Transform& root);
    void RemoveJointConstraints(Rigidbody& rb);
    // The transforms between a collider and the object that owns its shape are observed, so a
    // move of any of them re-places the collider.
    void RecordChain(Collider& c, const Transform* owner);
    void Unobserve(Collider& c, bool keepOwn);
    static void OnPlacement(Transform& t, int change);
    void PlacementChanged(Transform& t, int change);
    static void ListRemove(std::vector<Rigidbody*>& list, Rigidbody& rb);

    // ---- Applying marked changes (WorldStructure.cpp)
    void ApplyStructure();
    // Puts each queued body on its own or on its carrier; returns the bodies to rebuild.
    std::vector<Rigidbody*> ApplyBodyChanges();
    void ApplyColliderChanges();
    // Adds the bodies that the collider changes queued again, and takes them off the queue.
    void TakeBodiesToRebuild(std::vector<Rigidbody*>& rebuild);
    void ApplyJointChanges();
    void RefreshQueuedPairs();
    Rigidbody* FindAttachedBody(const Collider& c) const;
    Rigidbody* FindCarrier(const Rigidbody& rb) const;
    void Detach(Collider& c);
    // Gives the collider a home: its own object (static, trigger), its body's shape, or the
    // shape of the pieces riding on its body's carrier.
    void Assign(Collider& c);
    void AssignOwnObject(Collider& c, Rigidbody* rb);
    void AddMember(Proxy& p, Collider& c);
    void RemoveMember(Proxy& p, Collider& c);
    void SetChildTransform(Proxy& p, Collider& c);
    Proxy& RiderGroup(Rigidbody& carrier, int layer);
    void ReleaseRiderGroups(Rigidbody& carrier);
    void AddObject(Proxy& p);
    void RemoveObject(Proxy& p);
    void UpdateSolverIterations();

    // ---- A body rebuilt from its colliders (WorldBodies.cpp)
    // A collider of a body, in the body's frame, with its volume and inertia per density.
    struct BodyMember {
        Collider* c;
        Vec3 pos;
        Quat rot;
        float volume;
        Vec3 inertia;
    };
    void RebuildBody(Rigidbody& rb);
    // The body's colliders in its frame; sets its centre of mass and inertia from them.
    static std::vector<BodyMember> MeasureMembers(Rigidbody& rb);
    void SetBodyShape(Proxy& p, const Rigidbody& rb, const std::vector<BodyMember>& members);
    static void SetBodyFlags(const Rigidbody& rb, btRigidBody& body);

    // ---- Stepping (WorldStep.cpp)
    // A paused step: structure applied, the forces meant for it dropped.
    void SkipStep();
    // The solver iterations of a step of `dt` (SetShortStepIterations).
    int IterationsFor(float dt) const;
    static bool MovedByCode(Rigidbody& rb);
    void PushTransforms(float dt);
    void PullTransforms();

    // ---- Contacts (WorldContacts.cpp)
    // Pairs with a trigger are only tested for overlap (no contact points are made); the rest go
    // to Bullet's narrowphase.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    void FindTriggerOverlaps(const btCollisionObject& a, const Proxy& pa, const btCollisionObject& b,
                             const Proxy& pb);
    void TestTriggerLeaves(const Proxy& pa, const btCollisionShape& sa, const btTransform& ta, int ia,
                           const Proxy& pb, const btCollisionShape& sb, const btTransform& tb, int ib);
    void CollectContacts();
    void CollectManifold(const btPersistentManifold& m);
    void CollectEndedPairs();
    // Marks a pair as touching in this step; true (with its key) when it began touching now.
    bool Began(const Collider& a, const Collider& b, bool trigger, uint64_t& key);
    // A pooled collision record, emptied.
    Collision* TakeCollision();
    // Velocity of an object's material at a point as the step began: dynamic bodies report the
    // velocity they had before the solver resolved the contact.
    static Vec3 StepVelocityAt(const Proxy& p, const btCollisionObject* o, const btVector3& at);
    void Dispatch();
    // Delivers one side's callbacks: to `self`'s components, about `other`.
    void DispatchSide(const PendingEvent& e, const Ref<Collider>& self, const Ref<Collider>& other,
                      Collision* collision, std::vector<Ref<Component>>& targets);

    std::unique_ptr<BulletParts> _bt;
    Filter _filter{*this};
    Vec3 _gravity{0, -9.81f, 0};
    std::array<uint32_t, 32> _layerMatrix;
    float _contactOffset = 0.01f;
    int64_t _stepCount = 0;
    bool _paused = false;

    uint32_t _nextColliderId = 1;
    std::vector<Collider*> _colliderById; // index: id; nullptr once unregistered
    std::vector<Collider*> _colliders;    // registered
    std::vector<Rigidbody*> _bodies;      // registered
    std::vector<Rigidbody*> _dynamic;     // own dynamic bodies, parents before children
    bool _dynamicOrderDirty = false;
    std::vector<Rigidbody*> _kinematic; // own kinematic bodies
    std::vector<Rigidbody*> _carriers;  // bodies with riding pieces
    std::vector<Proxy*> _loose;         // static and trigger proxies
    std::vector<ConfigurableJoint*> _joints;
    int _riderGroupCount = 0;

    // Checked handles: a component may be destroyed while it waits here.
    std::vector<Ref<Collider>> _dirtyColliders;
    std::vector<Ref<Rigidbody>> _dirtyBodies;
    std::vector<Ref<ConfigurableJoint>> _dirtyJoints;
    std::vector<Proxy*> _refresh;
    bool _structureDirty = false;
    int _solverIterations = 6;
    float _shortStep = 0; // 0: every step solves _solverIterations
    int _shortStepMinimum = 1;
    // Colliders whose placement in their owner goes through an observed transform above them.
    std::unordered_map<Transform*, std::vector<Collider*>> _chainUsers;

    // Ignore table: single pairs, groups of mutually ignoring colliders, and pairs taken back
    // out of a group.
    PairSet _ignored;
    PairSet _unignored;
    uint32_t _nextIgnoreGroup = 1;
    uint64_t _ignoreVersion = 1;

    std::unordered_map<uint64_t, PairRecord> _pairs;
    std::vector<PendingEvent> _events;
    // Trigger and collider pairs found overlapping during the step's collision pass.
    std::vector<std::pair<Collider*, Collider*>> _triggerHits;
    std::vector<std::unique_ptr<Collision>> _collisionPool;
    size_t _collisionsUsed = 0;

    // True while a world writes its simulated poses into transforms (one world steps at a time),
    // so those writes are not taken for moves by code.
    static bool _writingPoses;
};

inline bool WorldCore::PairIgnored(const Collider& a, const Collider& b) const {
    const uint64_t key = PairSet::Key(a._id, b._id);
    if (_ignored.Contains(key)) {
        return true;
    }
    for (uint32_t g : a._ignoreGroups) {
        for (uint32_t h : b._ignoreGroups) {
            if (g == h) {
                return !_unignored.Contains(key);
            }
        }
    }
    return false;
}

inline bool WorldCore::MembersMayCollide(const Collider& a, const Collider& b) const {
    if (!LayersCollide(a._layer, b._layer)) {
        return false;
    }
    // Colliders of one rigid body never meet each other, solid or trigger.
    if (a._attached && a._attached == b._attached) {
        return false;
    }
    return !PairIgnored(a, b);
}

} // namespace platform::detail
