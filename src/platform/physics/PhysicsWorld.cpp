/*
 * Couples scene colliders, rigid bodies and joints to a Bullet dynamics world. Component changes
 * mostly just mark things dirty; a later structure pass rebuilds shapes, bodies and then joints. A
 * step pushes transforms moved by code into Bullet, simulates once, writes the poses back, turns
 * manifolds and trigger hits into enter and exit events, and dispatches those last, when handlers
 * may alter the scene. Each Bullet object made here carries a Proxy as its user pointer, whose
 * member list maps child shape indices back to colliders, so members and compound children must
 * stay in the same order.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/Proxy.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btAabbUtil2.h>
#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <exception>

namespace platform {

namespace detail {
// Member order matters: the world is built from pointers to the four members above it, and C++
// destroys members in reverse order, so the world goes before the parts it points at.
struct BulletParts {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Shape of a body whose colliders are all gone: an empty compound has a point-sized box.
    btCompoundShape empty{false, 0};
};
} // namespace detail

using detail::Proxy;
using detail::ToBt;
using detail::ToQuat;
using detail::ToVec;

namespace {

// Ties an engine to its world. The engine pointer is only compared, and the world pointer is weak,
// so an entry keeps nothing alive and must be locked before use.
struct Registry {
    Engine* engine;
    std::weak_ptr<PhysicsWorld> world;
};
std::vector<Registry>& Worlds() {
    static std::vector<Registry> worlds;
    return worlds;
}

// True while a world writes its simulated poses into transforms (one world steps at a time).
bool g_writingPoses = false;

// Gives null for a null object and for one whose user pointer was not set, so callers check the
// result before using it.
Proxy* ProxyOf(const btCollisionObject* o) {
    return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr;
}

// Counts the parents above a transform: a root gives 0, a grandchild of a root gives 2.
// PullTransforms() sorts by this value so that parents are written before their children.
int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent()) {
        ++d;
    }
    return d;
}

// Logs a failed callback with the object's name instead of rethrowing, so that one failing handler
// does not keep the remaining targets from being called.
void ReportHandler(const char* what, Component& c, const std::exception& e) {
    Log::Exception(std::string(what) + " of a component on '" + c.gameObject().name() +
                   "' failed: " + e.what());
}

} // namespace

// The broadphase consults the world for every new pair of objects.
struct PhysicsWorld::Filter : btOverlapFilterCallback {
    explicit Filter(PhysicsWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Proxy* a = ProxyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const Proxy* b = ProxyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        // An object without a Proxy has no members to judge, so it gets Bullet's usual group and
        // mask test, in which each side must accept the other.
        if (!a || !b) {
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                   (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
        }
        return world.ProxiesMayCollide(*a, *b);
    }
    PhysicsWorld& world;
};

// ------------------------------------------------------------------------------------------
// Creation

PhysicsWorld::PhysicsWorld(Engine& engine) : _engine(&engine), _bt(std::make_unique<detail::BulletParts>()) {
    // Row i holds one bit for each layer that layer i meets. All bits set means that every pair
    // collides until IgnoreLayerCollision() clears some.
    _layerMatrix.fill(~0u);
    _filter = std::make_unique<Filter>(*this);
    // Bullet keeps this raw pointer and calls it whenever a new pair turns up, so the filter
    // object must stay alive as long as the pair cache is in use.
    _bt->world.getPairCache()->setOverlapFilterCallback(_filter.get());
    _bt->world.setGravity(ToBt(_gravity));
    // With this off, a step brings the bounds up to date only for active objects. Code that moves
    // a sleeping or static object has to call updateSingleAabb() itself, as PushTransforms() does
    // for loose colliders.
    _bt->world.setForceUpdateAllAabbs(false);
    _bt->world.getSolverInfo().m_numIterations = _solverIterations;
    // This Bullet hook is a global shared by all worlds, so the callback is static and finds the
    // right world through the colliders it is given.
    gCompoundChildShapePairCallback = &PhysicsWorld::ChildPairCallback;
    _bt->dispatcher.setNearCallback(&PhysicsWorld::NearCallback);
    Transform::SetPlacementHook(
        [](Transform& t, Transform::PlacementChange change) { OnPlacement(t, static_cast<int>(change)); });
    _colliderById.push_back(nullptr); // ids start at 1
}

PhysicsWorld::~PhysicsWorld() {
    // Components hold the world alive, so by now they are gone; drop what is left defensively.
    auto& worlds = Worlds();
    // When the last shared pointer goes, the weak pointers have already expired by the time the
    // destructor runs, so the first test is the one that matches this world's own entry. Entries
    // of other worlds that are gone leave with it.
    std::erase_if(worlds,
                  [this](const Registry& r) { return r.world.expired() || r.world.lock().get() == this; });
}

// Finds the world of the running engine or makes one and hooks it into the physics phase of the
// frame. Without an engine the process ends rather than returning null, so callers such as
// Current() can dereference the result at once.
std::shared_ptr<PhysicsWorld> PhysicsWorld::Acquire() {
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("PhysicsWorld: no engine is running");
        std::terminate();
    }
    auto& worlds = Worlds();
    for (auto& r : worlds) {
        if (r.engine == engine) {
            // A matching entry may hold a world that is already gone. The lock then fails, the
            // search goes on, and a new world is made below.
            if (auto w = r.world.lock()) {
                return w;
            }
        }
    }
    // Expired entries are swept out before one is added, so the list does not grow with each
    // engine that comes and goes.
    std::erase_if(worlds, [](const Registry& r) { return r.world.expired(); });
    std::shared_ptr<PhysicsWorld> world(new PhysicsWorld(*engine));
    worlds.push_back({engine, world});
    // The hook holds the world, so it lives as long as the engine's hooks (after every object).
    engine->AddHook(FramePhase::Physics, [world] { world->Step(Time::DeltaTime()); });
    return world;
}

PhysicsWorld& PhysicsWorld::Current() {
    // The temporary shared pointer is gone once this returns. The reference stays valid because
    // the engine's physics hook holds the world too.
    return *Acquire();
}

// Looks the world up without creating it, so that a mere transform change does not build a physics
// world. The result is null when no engine runs or when its world has not been made yet.
PhysicsWorld* PhysicsWorld::Existing() {
    Engine* engine = Engine::Current();
    for (auto& r : Worlds()) {
        if (r.engine == engine) {
            if (auto w = r.world.lock()) {
                return w.get();
            }
        }
    }
    return nullptr;
}

btDiscreteDynamicsWorld& PhysicsWorld::BulletWorld() {
    return _bt->world;
}

// Counts Bullet objects, not colliders: a body with five solid colliders in one compound counts
// once, while each trigger counts by itself.
int PhysicsWorld::ObjectCount() const {
    return _bt->world.getNumCollisionObjects();
}

// ------------------------------------------------------------------------------------------
// Settings

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    _gravity = gravity;
    _bt->world.setGravity(ToBt(gravity));
    for (Rigidbody* rb : _dynamic) {
        if (!rb->_useGravity) {
            rb->Body()->setGravity(btVector3(0, 0, 0));
        }
        rb->Body()->activate();
    }
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::Error("Physics: layer numbers must be between 0 and 31");
        return;
    }
    // Both rows are changed to keep the matrix symmetric, which ProxiesMayCollide() relies on.
    // Ignoring layers 2 and 5 clears bit 5 in row 2 and bit 2 in row 5.
    const uint32_t a = 1u << layer1, b = 1u << layer2;
    if (ignore) {
        _layerMatrix[size_t(layer1)] &= ~b;
        _layerMatrix[size_t(layer2)] &= ~a;
    } else {
        _layerMatrix[size_t(layer1)] |= b;
        _layerMatrix[size_t(layer2)] |= a;
    }
    // Every filter summary depends on the matrix.
    for (Collider* c : _colliders) {
        if (c->_proxy) {
            UpdateProxyFilter(*c->_proxy);
            // Bullet keeps the overlapping pairs it has found, so the new rule reaches those pairs
            // when the proxy is refreshed in the next structure pass.
            QueueRefresh(*c->_proxy);
        }
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    return !LayersCollide(layer1, layer2);
}

uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
    return _layerMatrix[size_t(layer & 31)];
}

// A pair can be ignored in two ways: by its own key in _ignored, or by a group number that both
// colliders carry. _unignored lists the pairs exempted from their shared groups. Both colliders
// get an id here if they have none, so a rule can be set before either is registered.
void PhysicsWorld::IgnoreCollision(const Collider& ca, const Collider& cb, bool ignore) {
    auto& a = const_cast<Collider&>(ca);
    auto& b = const_cast<Collider&>(cb);
    if (&a == &b) {
        return;
    }
    const uint64_t key = detail::PairSet::Key(EnsureId(a), EnsureId(b));
    ++_ignoreVersion;
    if (ignore) {
        _ignored.Insert(key);
        _unignored.Erase(key);
    } else {
        _ignored.Erase(key);
        // A group cannot be dropped for one pair without freeing others, so the pair is recorded
        // as an exception. If A, B and C share group 3, freeing A and B stores their key while C
        // stays ignored by both. Without a shared group no exception is needed.
        for (uint32_t g : a._ignoreGroups) {
            if (std::find(b._ignoreGroups.begin(), b._ignoreGroups.end(), g) != b._ignoreGroups.end()) {
                _unignored.Insert(key);
                break;
            }
        }
    }
    if (a._proxy) {
        QueueRefresh(*a._proxy);
    }
    if (b._proxy) {
        QueueRefresh(*b._proxy);
    }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    // Id 0 marks a collider that has not been given an id yet, so no rule can name it.
    if (a._id == 0 || b._id == 0) {
        return false;
    }
    return PairIgnored(a, b);
}

// Gives all listed colliders one new group number instead of storing a key for each pair: 50
// colliders need 50 entries rather than 50 * 49 / 2 = 1225. Null entries are skipped.
void PhysicsWorld::IgnoreCollisionsAmong(const std::vector<Collider*>& colliders) {
    const uint32_t group = _nextIgnoreGroup++;
    // The groups are about to change, so the lists cached by CommonGroups() must count as out of
    // date.
    ++_ignoreVersion;
    for (Collider* c : colliders) {
        if (!c) {
            continue;
        }
        EnsureId(*c);
        // The number is new, so finding it already present means that the collider is listed
        // twice; it then keeps a single entry.
        if (std::find(c->_ignoreGroups.begin(), c->_ignoreGroups.end(), group) == c->_ignoreGroups.end()) {
            c->_ignoreGroups.push_back(group);
        }
        if (c->_proxy) {
            QueueRefresh(*c->_proxy);
        }
    }
    // An older exception would override the new group, so exceptions among these colliders are
    // erased. This quadratic walk is paid only while exceptions exist.
    if (_unignored.Size() > 0) {
        for (size_t i = 0; i < colliders.size(); ++i) {
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                if (colliders[i] && colliders[j]) {
                    _unignored.Erase(detail::PairSet::Key(colliders[i]->_id, colliders[j]->_id));
                }
            }
        }
    }
}

// An explicit pair rule is looked up first, then the shared groups. Exceptions are stored per pair
// and not per group, so the first shared group found is enough to decide the answer.
bool PhysicsWorld::PairIgnored(const Collider& a, const Collider& b) const {
    const uint64_t key = detail::PairSet::Key(a._id, b._id);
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

// The rule for two single colliders, shared by the broadphase filter, the compound child callback
// and the trigger test. It reads the layer cached at the last Register() or Assign(), so a layer
// change counts once the collider has been reassigned.
bool PhysicsWorld::MembersMayCollide(const Collider& a, const Collider& b) const {
    if (!LayersCollide(a._layer, b._layer)) {
        return false;
    }
    // Colliders of one rigid body never meet each other, solid or trigger.
    if (a._attached && a._attached == b._attached) {
        return false;
    }
    return !PairIgnored(a, b);
}

bool PhysicsWorld::ProxiesMayCollide(const Proxy& a, const Proxy& b) const {
    if (&a == &b || a.members.empty() || b.members.empty()) {
        return false;
    }
    // A trigger pair needs a rigid body of some kind on at least one side, and a kinematic one
    // will do. A solid pair needs a dynamic body, so two kinematic bodies, or a kinematic and a
    // static one, make no pair.
    if (a.kind == Proxy::Kind::Trigger || b.kind == Proxy::Kind::Trigger) {
        if (!a.hasRigidbody && !b.hasRigidbody) {
            return false;
        }
    } else if (!a.dynamic && !b.dynamic) {
        return false;
    }
    // The matrix is symmetric, so testing one direction is enough. Both masks are unions over all
    // members, so a match only means that some members might meet; the loops below settle it.
    if (!(a.collidesWith & b.layerSet)) {
        return false;
    }
    // Every member of one shares an ignore group with every member of the other (a body and
    // the pieces riding on it): nothing can meet. The broadphase asks this every step for every
    // overlapping pair, so it must not walk the members.
    if (_unignored.Size() == 0) {
        // Once any pair is exempted, a shared group no longer proves that a pair is ignored, so
        // this shortcut is taken only while there are no exceptions.
        const auto& ga = CommonGroups(a);
        const auto& gb = CommonGroups(b);
        for (uint32_t g : ga) {
            if (std::find(gb.begin(), gb.end(), g) != gb.end()) {
                return false;
            }
        }
    }
    // A pair of multi-part objects is dropped only when no pair of their parts may meet; the
    // parts are filtered again one by one when the compounds are tested.
    for (const Collider* ca : a.members) {
        for (const Collider* cb : b.members) {
            if (MembersMayCollide(*ca, *cb)) {
                return true;
            }
        }
    }
    return false;
}

// Returns the groups that every member carries: members with groups {1, 2} and {2, 3} give {2}.
// The result is cached in the proxy and recomputed when the member list or the ignore rules
// change, so code that edits the members of a proxy in use must raise membersVersion.
const std::vector<uint32_t>& PhysicsWorld::CommonGroups(const Proxy& cp) const {
    auto& p = const_cast<Proxy&>(cp);
    if (p.commonMembersVersion != p.membersVersion || p.commonIgnoreVersion != _ignoreVersion) {
        p.commonGroups.clear();
        if (!p.members.empty()) {
            p.commonGroups = p.members.front()->_ignoreGroups;
            for (size_t i = 1; i < p.members.size() && !p.commonGroups.empty(); ++i) {
                const auto& own = p.members[i]->_ignoreGroups;
                std::erase_if(p.commonGroups,
                              [&](uint32_t g) { return std::find(own.begin(), own.end(), g) == own.end(); });
            }
        }
        p.commonMembersVersion = p.membersVersion;
        p.commonIgnoreVersion = _ignoreVersion;
    }
    return p.commonGroups;
}

// Decides for one pair of shapes inside compounds, using the collider that Assign() stored on each
// shape. A shape without a collider, such as a compound itself, cannot be judged here and is let
// through.
bool PhysicsWorld::ChildPairCallback(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = static_cast<const Collider*>(s0->getUserPointer());
    const auto* b = static_cast<const Collider*>(s1->getUserPointer());
    if (!a || !b || !a->_world || a->_world != b->_world) {
        return true;
    }
    return a->_world->MembersMayCollide(*a, *b);
}

// ------------------------------------------------------------------------------------------
// Trigger overlaps

namespace {

// Distance between two convex shapes placed in the world (negative when they overlap).
float ShapeDistance(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                    const btTransform& tb) {
    const int ka = a.getShapeType();
    const int kb = b.getShapeType();
    if (ka == SPHERE_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE) {
        const float ra = static_cast<const btSphereShape&>(a).getRadius();
        const float rb = static_cast<const btSphereShape&>(b).getRadius();
        // Radii 1 and 0.5 with centres 1.2 apart give 1.2 - 1.5 = -0.3, an overlap of 0.3.
        return (ta.getOrigin() - tb.getOrigin()).length() - ra - rb;
    }
    if (ka == BOX_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE) {
        // Distance does not depend on the order of the shapes, so swapping them leaves a single
        // sphere and box case to write.
        return ShapeDistance(b, tb, a, ta);
    }
    if (ka == SPHERE_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE) {
        // The sphere's centre against the box, in the box's frame.
        const btVector3 c = tb.invXform(ta.getOrigin());
        const btVector3 h = static_cast<const btBoxShape&>(b).getHalfExtentsWithMargin();
        const btVector3 q(std::clamp(c.x(), -h.x(), h.x()), std::clamp(c.y(), -h.y(), h.y()),
                          std::clamp(c.z(), -h.z(), h.z()));
        // Clamping gives the box point nearest the centre. A centre inside the box gives 0, so the
        // depth to the nearest face is used as a negative distance: with half extents of 1, a
        // centre at x = 0.8 is 0.2 deep, and a radius of 0.5 makes the result -0.2 - 0.5 = -0.7.
        float d = (c - q).length();
        if (d <= 0) {
            d = -std::min({h.x() - std::fabs(c.x()), h.y() - std::fabs(c.y()), h.z() - std::fabs(c.z())});
        }
        return d - static_cast<const btSphereShape&>(a).getRadius();
    }
    if (a.isConvex() && b.isConvex()) {
        // GJK measures separated shapes; the penetration solver takes over when they overlap, so
        // that the distance can become negative.
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver depth;
        btGjkPairDetector gjk(static_cast<const btConvexShape*>(&a), static_cast<const btConvexShape*>(&b),
                              &simplex, &depth);
        btGjkPairDetector::ClosestPointInput input;
        input.m_transformA = ta;
        input.m_transformB = tb;
        btPointCollector out;
        gjk.getClosestPoints(input, out, nullptr);
        // When no closest points are found the pair gets distance 0, the same answer as for shapes
        // that are not convex.
        return out.m_hasResult ? out.m_distance : 0.0f;
    }
    return 0; // not a convex pair: overlapping bounds count as touching
}

// Calls `f(childIndex)` for every child of `compound` (placed at `world`) whose bounds meet the
// world-space box [lo, hi].
template <typename F>
void ForChildrenNear(const btCompoundShape& compound, const btTransform& world, const btVector3& lo,
                     const btVector3& hi, F&& f) {
    btVector3 localLo, localHi;
    // The box is carried into the compound's own frame, where a rotation makes the enclosing box
    // larger. Some children may therefore be reported needlessly, and the caller's exact test
    // rejects them.
    btTransformAabb(lo, hi, 0, world.inverse(), localLo, localHi);
    // A child tree exists only for compounds created with one, here the rider groups and bodies of
    // more than eight parts. The others are walked child by child below.
    if (const btDbvt* tree = compound.getDynamicAabbTree()) {
        struct Collect : btDbvt::ICollide {
            explicit Collect(F& fn) : fn(fn) {}
            // Bullet stores the child's index as the data of its tree leaf, which is the same
            // index that the proxy's members use.
            void Process(const btDbvtNode* leaf) override { fn(leaf->dataAsInt); }
            F& fn;
        } collect(f);
        tree->collideTV(tree->m_root, btDbvtVolume::FromMM(localLo, localHi), collect);
        return;
    }
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        btVector3 childLo, childHi;
        compound.getChildShape(i)->getAabb(compound.getChildTransform(i), childLo, childHi);
        if (TestAabbAgainstAabb2(childLo, childHi, localLo, localHi)) {
            f(i);
        }
    }
}

} // namespace

// Pairs with a trigger are measured here and leave Bullet's narrow phase out, so they produce no
// manifold and no push. Other pairs go through the default callback.
void PhysicsWorld::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const Proxy* pa = ProxyOf(a);
    const Proxy* pb = ProxyOf(b);
    if (pa && pb && pa->world && (pa->kind == Proxy::Kind::Trigger || pb->kind == Proxy::Kind::Trigger)) {
        // Bullet declines a pair when neither object is active. Assign() keeps triggers from
        // falling asleep, so a body that sleeps inside a trigger goes on being tested and does not
        // seem to leave.
        if (dispatcher.needsCollision(a, b)) {
            pa->world->FindTriggerOverlaps(*a, *pa, *b, *pb);
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void PhysicsWorld::FindTriggerOverlaps(const btCollisionObject& a, const Proxy& pa,
                                       const btCollisionObject& b, const Proxy& pb) {
    const btCollisionShape& sa = *a.getCollisionShape();
    const btCollisionShape& sb = *b.getCollisionShape();
    // Swapping puts a lone compound on the b side, which leaves three cases: two plain shapes, a
    // plain shape against a compound, and two compounds. The swapped call cannot swap again, as
    // its second shape is then a compound.
    if (sa.isCompound() && !sb.isCompound()) {
        FindTriggerOverlaps(b, pb, a, pa);
        return;
    }
    const btTransform& ta = a.getWorldTransform();
    const btTransform& tb = b.getWorldTransform();
    if (!sb.isCompound()) {
        TestTriggerLeaves(pa, sa, ta, -1, pb, sb, tb, -1);
        return;
    }
    const auto& cb = static_cast<const btCompoundShape&>(sb);
    // Tests one plain shape against the children of b whose bounds it meets, instead of against
    // each child. The index i names both the child shape and the member it belongs to.
    const auto testAgainst = [&](const btCollisionShape& leaf, const btTransform& leafWorld, int leafIndex) {
        btVector3 lo, hi;
        leaf.getAabb(leafWorld, lo, hi);
        ForChildrenNear(cb, tb, lo, hi, [&](int i) {
            TestTriggerLeaves(pa, leaf, leafWorld, leafIndex, pb, *cb.getChildShape(i),
                              tb * cb.getChildTransform(i), i);
        });
    };
    if (!sa.isCompound()) {
        testAgainst(sa, ta, -1);
        return;
    }
    const auto& ca = static_cast<const btCompoundShape&>(sa);
    for (int i = 0; i < ca.getNumChildShapes(); ++i) {
        testAgainst(*ca.getChildShape(i), ta * ca.getChildTransform(i), i);
    }
}

void PhysicsWorld::TestTriggerLeaves(const Proxy& pa, const btCollisionShape& sa, const btTransform& ta,
                                     int ia, const Proxy& pb, const btCollisionShape& sb,
                                     const btTransform& tb, int ib) {
    // Index -1 stands for an object that uses its collider's shape directly; other values are
    // positions in the member list.
    Collider* ca = pa.MemberAt(ia);
    Collider* cb = pb.MemberAt(ib);
    if (!ca || !cb || ca == cb || !MembersMayCollide(*ca, *cb)) {
        return;
    }
    // Shapes up to _contactOffset apart count as touching. The hit is only noted, because Bullet
    // is in the middle of its step here and handlers must not change the world until Dispatch()
    // runs.
    if (ShapeDistance(sa, ta, sb, tb) <= _contactOffset) {
        _triggerHits.emplace_back(ca, cb);
    }
}

// Rebuilds the two summary masks from scratch: members on layers 0 and 4 give a layerSet of 1 + 16
// = 17, and collidesWith joins the matrix rows of both layers. It has to run after a change to the
// matrix or a removal of members.
void PhysicsWorld::UpdateProxyFilter(Proxy& p) {
    p.layerSet = 0;
    p.collidesWith = 0;
    for (const Collider* c : p.members) {
        p.layerSet |= 1u << (c->_layer & 31);
        p.collidesWith |= _layerMatrix[size_t(c->_layer & 31)];
    }
}

void PhysicsWorld::QueueRefresh(Proxy& p) {
    // The flag keeps a proxy in the queue once. The queue holds raw pointers, which is why
    // RemoveObject() also takes a proxy out of it.
    if (!p.refreshQueued) {
        p.refreshQueued = true;
        _refresh.push_back(&p);
        _structureDirty = true;
    }
}

// ------------------------------------------------------------------------------------------
// Registration

uint32_t PhysicsWorld::EnsureId(Collider& c) {
    if (c._id == 0) {
        // Ids follow the order in which colliders are first seen, the same in every replay.
        c._id = _nextColliderId++;
        // Adds one slot for each id, so _colliderById can be indexed by any id handed out.
        // Register() fills the slot and Unregister() empties it, while the id and its ignore rules
        // stay with the collider.
        _colliderById.push_back(nullptr);
    }
    return c._id;
}

// Only lists the collider and starts watching its transform. Its shape and Bullet object are made
// later by Assign(), once the structure pass knows which bodies are registered.
void PhysicsWorld::Register(Collider& c) {
    if (c._registered) {
        return;
    }
    EnsureId(c);
    c._registered = true;
    _colliderById[c._id] = &c;
    c._listIndex = static_cast<int>(_colliders.size());
    _colliders.push_back(&c);
    c._layer = c.gameObject().Layer();
    // Paired with the RemoveObserver() that Unobserve(c, false) makes in Unregister(); the two
    // must stay balanced.
    c.transform().AddObserver();
    MarkDirty(c);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (!c._registered) {
        return;
    }
    // Must come before the shape is released at the end, because a Bullet object may still be
    // using that shape.
    Detach(c);
    const auto i = static_cast<size_t>(c._listIndex);
    // The last collider takes over the freed slot, which avoids shifting the list. The collider
    // may itself be the last one, so its own index is reset only after this.
    _colliders[i] = _colliders.back();
    _colliders[i]->_listIndex = static_cast<int>(i);
    _colliders.pop_back();
    Unobserve(c, false);
    c._listIndex = -1;
    // With the slot empty, pairs that include this collider are dropped without an exit event, and
    // events still waiting in Dispatch() are skipped.
    _colliderById[c._id] = nullptr;
    c._registered = false;
    c._attached = nullptr;
    c._shape.reset();
}

void PhysicsWorld::MarkDirty(Collider& c) {
    // The flag allows one queue entry per collider. The entry is a Ref, because the collider may
    // be destroyed before the next structure pass, which then skips it.
    if (c._registered && !c._dirty) {
        c._dirty = true;
        _dirtyColliders.emplace_back(&c);
        _structureDirty = true;
    }
}

void PhysicsWorld::MarkDirty(Rigidbody& rb) {
    if (rb._registered && !rb._dirty) {
        rb._dirty = true;
        _dirtyBodies.emplace_back(&rb);
        _structureDirty = true;
    }
}

void PhysicsWorld::MarkDirty(ConfigurableJoint& j) {
    if (j._registered && !j._dirty) {
        j._dirty = true;
        _dirtyJoints.emplace_back(&j);
        _structureDirty = true;
    }
}

// Used when a body is registered or unregistered. Colliders find their body, and riders their
// carrier, by walking up the parents, so only what sits at or below this root can be affected.
void PhysicsWorld::MarkSubtreeDirty(Transform& root) {
    std::vector<Collider*> colliders;
    root.gameObject().GetComponentsInChildren(colliders);
    for (Collider* c : colliders) {
        MarkDirty(*c);
    }
    std::vector<Rigidbody*> bodies;
    root.gameObject().GetComponentsInChildren(bodies);
    for (Rigidbody* rb : bodies) {
        MarkDirty(*rb);
    }
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb._registered) {
        return;
    }
    rb._registered = true;
    rb._listIndex = static_cast<int>(_bodies.size());
    _bodies.push_back(&rb);
    // The Proxy and its Bullet body survive Unregister(), so registering again reuses them and
    // RebuildBody() sets them up anew.
    if (!rb._proxy) {
        auto p = std::make_unique<Proxy>();
        p->kind = Proxy::Kind::Body;
        p->world = this;
        p->body = &rb;
        p->hasRigidbody = true;
        // The empty shape and zero inertia are placeholders until RebuildBody() works out the real
        // ones. The body is not yet in the Bullet world here, though forces and velocities can
        // already be given to it.
        btRigidBody::btRigidBodyConstructionInfo info(rb._mass, nullptr, &_bt->empty, btVector3(0, 0, 0));
        auto body = std::make_unique<btRigidBody>(info);
        // No gyroscopic torque: a spinning body keeps its angular velocity between contacts, as
        // game physics usually has it, and the step skips a per-body solve.
        body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        body->setUserPointer(p.get());
        p->object = std::move(body);
        rb._proxy = std::move(p);
    }
    // Place the new body where its transform is, so forces given before the first step act on it.
    const Transform& t = rb.transform();
    const btTransform pose = ToBt(t.Position(), t.Rotation());
    rb.Body()->setWorldTransform(pose);
    rb.Body()->setInterpolationWorldTransform(pose);
    Remember(rb);
    // Colliders below may now belong to this body, and bodies below may now ride on it.
    MarkSubtreeDirty(rb.transform());
    MarkDirty(rb);
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    if (!rb._registered) {
        return;
    }
    // Bullet constraints refer to the bodies they join, so they are taken off before the body
    // leaves the world.
    RemoveJointConstraints(rb);
    ReleaseRiderGroups(rb);
    // Its colliders (solid and trigger) and the bodies below find a new home at the next sync.
    std::vector<Collider*> below;
    rb.gameObject().GetComponentsInChildren(below, true);
    for (Collider* c : below) {
        // Finds triggers as well, which Assign() does not put into rb._colliders. These colliders
        // are marked dirty by MarkSubtreeDirty() further down.
        if (c->_attached == &rb) {
            Detach(*c);
            c->_attached = nullptr;
        }
    }
    // What is still listed now was not found below the body, for example a collider moved
    // elsewhere since the last sync. MarkSubtreeDirty() would miss it, so it is marked here. The
    // copy is needed because Detach() erases from the list.
    for (Collider* c : std::vector<Collider*>(rb._colliders)) {
        Detach(*c);
        c->_attached = nullptr;
        MarkDirty(*c);
    }
    rb._colliders.clear();
    if (rb._proxy) {
        RemoveObject(*rb._proxy);
    }
    ListRemove(_dynamic, rb);
    ListRemove(_kinematic, rb);
    rb._carrier = nullptr;
    const auto i = static_cast<size_t>(rb._listIndex);
    _bodies[i] = _bodies.back();
    _bodies[i]->_listIndex = static_cast<int>(i);
    _bodies.pop_back();
    rb._listIndex = -1;
    // Cleared before the subtree is marked, so this body is not queued again. FindAttachedBody()
    // and FindCarrier() then pass over it when the colliders and bodies below look for a new home.
    rb._registered = false;
    MarkSubtreeDirty(rb.transform());
    _structureDirty = true;
}

// The constraint is not built yet. ApplyStructure() handles joints after bodies, because
// rebuilding a body can shift the centre of mass that its Bullet frame is based on.
void PhysicsWorld::Register(ConfigurableJoint& j) {
    if (j._registered) {
        return;
    }
    j._registered = true;
    j._listIndex = static_cast<int>(_joints.size());
    _joints.push_back(&j);
    MarkDirty(j);
}

void PhysicsWorld::Unregister(ConfigurableJoint& j) {
    if (!j._registered) {
        return;
    }
    j.RemoveConstraint();
    j._registered = false;
    j.Relink(); // unregistered: leaves the joint lists of both bodies
    const auto i = static_cast<size_t>(j._listIndex);
    _joints[i] = _joints.back();
    _joints[i]->_listIndex = static_cast<int>(i);
    _joints.pop_back();
    j._listIndex = -1;
}

// Takes off the Bullet constraints but leaves the joints registered and dirty, so each one is
// rebuilt in the next structure pass. The loop runs over a copy and so does not depend on the
// body's list staying unchanged.
void PhysicsWorld::RemoveJointConstraints(Rigidbody& rb) {
    for (ConfigurableJoint* j : std::vector<ConfigurableJoint*>(rb._joints)) {
        j->RemoveConstraint();
        MarkDirty(*j);
    }
}

void PhysicsWorld::ListAdd(std::vector<Rigidbody*>& list, Rigidbody& rb) {
    if (std::find(list.begin(), list.end(), &rb) == list.end()) {
        list.push_back(&rb);
    }
}

void PhysicsWorld::ListRemove(std::vector<Rigidbody*>& list, Rigidbody& rb) {
    // Erasing keeps the order of the remaining bodies, unlike the swap used for _bodies, so
    // _dynamic stays sorted by depth for PullTransforms().
    auto it = std::find(list.begin(), list.end(), &rb);
    if (it != list.end()) {
        list.erase(it);
    }
}

// ------------------------------------------------------------------------------------------
// Structure

Rigidbody* PhysicsWorld::FindAttachedBody(const Collider& c) const {
    // The search starts at the collider's own object and the nearest registered body wins. Bodies
    // that are not registered are passed over, so the collider goes to the next one up or to none.
    for (GameObject* o = &c.gameObject(); o; o = o->Parent()) {
        if (Rigidbody* rb = o->GetComponent<Rigidbody>(); rb && rb->_registered) {
            return rb;
        }
    }
    return nullptr;
}

// Finds the body that a kinematic body rides on, starting at the parent. With three kinematic
// bodies nested A, B, C, the search from C meets B, goes on from there and returns A. A dynamic
// body ends the search, as it does not ride on anything.
Rigidbody* PhysicsWorld::FindCarrier(const Rigidbody& rb) const {
    for (GameObject* o = rb.gameObject().Parent(); o; o = o->Parent()) {
        if (Rigidbody* other = o->GetComponent<Rigidbody>(); other && other->_registered) {
            // A piece riding on a riding piece rides on the same carrier.
            if (other->_isKinematic) {
                if (Rigidbody* up = FindCarrier(*other)) {
                    return up;
                }
            }
            return other;
        }
    }
    return nullptr;
}

void PhysicsWorld::AddObject(Proxy& p) {
    if (p.inWorld) {
        return;
    }
    if (auto* body = btRigidBody::upcast(p.object.get())) {
        // Every object gets the same open group and mask, so Bullet's own bits decide nothing
        // between them and ProxiesMayCollide() makes the choice.
        _bt->world.addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    } else {
        _bt->world.addCollisionObject(p.object.get(), btBroadphaseProxy::DefaultFilter,
                                      btBroadphaseProxy::AllFilter);
    }
    p.inWorld = true;
}

void PhysicsWorld::RemoveObject(Proxy& p) {
    // A waiting refresh is dropped even when the object is not in the world, since the proxy may
    // be about to be freed. Nothing is lost, because an object that is added again has its pairs
    // filtered afresh.
    if (p.refreshQueued) {
        std::erase(_refresh, &p);
        p.refreshQueued = false;
    }
    if (!p.inWorld) {
        return;
    }
    if (auto* body = btRigidBody::upcast(p.object.get())) {
        _bt->world.removeRigidBody(body);
    } else {
        _bt->world.removeCollisionObject(p.object.get());
    }
    p.inWorld = false;
}

// Takes a collider out of whatever holds it. A static or trigger collider owns its whole object,
// which is removed and freed; a collider that belongs to a body or rider group is only one member
// of it. Calling this on a collider without a proxy does nothing.
void PhysicsWorld::Detach(Collider& c) {
    if (!c._proxy) {
        return;
    }
    Proxy& p = *c._proxy;
    if (&p == c._ownProxy.get()) {
        RemoveObject(p);
        std::erase(_loose, &p);
        c._ownProxy.reset();
    } else {
        RemoveMember(p, c);
    }
    c._proxy = nullptr;
    c._childIndex = -1;
    if (Rigidbody* rb = c._attached) {
        std::erase(rb->_colliders, &c);
    }
}

void PhysicsWorld::AddMember(Proxy& p, Collider& c) {
    ++p.membersVersion;
    c._proxy = &p;
    // The index must equal the number of children already in the compound, because
    // SetChildTransform() appends a new child only when no child has that index yet.
    c._childIndex = static_cast<int>(p.members.size());
    p.members.push_back(&c);
    if (p.compound) {
        SetChildTransform(p, c);
        // The new child may reach beyond the old bounds, and queries made before the next step
        // need the larger box.
        if (p.inWorld) {
            _bt->world.updateSingleAabb(p.object.get());
        }
    }
    const uint32_t bit = 1u << (c._layer & 31);
    p.layerSet |= bit;
    p.collidesWith |= _layerMatrix[size_t(c._layer & 31)];
}

void PhysicsWorld::SetChildTransform(Proxy& p, Collider& c) {
    // Child placement relative to the owner's transform (position and rotation, no scale).
    const Transform& owner = p.body->transform();
    Vec3 cp, cs;
    Quat cq;
    c.WorldFrame(cp, cq, cs);
    const Quat inv = glm::inverse(owner.Rotation());
    Vec3 local = inv * (cp - owner.Position());
    // Bullet places a body at its centre of mass, while a rider group sits at the carrier's
    // transform. With the owner at x = 10 and a collider at x = 12, the child lies at 2 in a
    // group, but at 1.5 in a body whose centre of mass is at 0.5.
    if (p.kind == Proxy::Kind::Body) {
        local -= p.body->_centerOfMass;
    }
    const btTransform t = ToBt(local, inv * cq);
    if (c._childIndex < p.compound->getNumChildShapes()) {
        p.compound->updateChildTransform(c._childIndex, t, true);
    } else {
        p.compound->addChildShape(t, c._shape.get());
    }
}

void PhysicsWorld::RemoveMember(Proxy& p, Collider& c) {
    ++p.membersVersion;
    const int idx = c._childIndex;
    // The index does not match when the collider's shape is used directly, or when the collider
    // was assigned but its body has not been rebuilt yet; both have index -1. The collider is then
    // erased by pointer, if it is listed at all.
    if (idx < 0 || idx >= static_cast<int>(p.members.size()) || p.members[size_t(idx)] != &c) {
        std::erase(p.members, &c);
    } else if (p.compound && idx < p.compound->getNumChildShapes()) {
        // Bullet moves the last child into the hole; keep the index map in step.
        p.compound->removeChildShapeByIndex(idx);
        // Removing A from [A, B, C] leaves [C, B] in both lists, and C takes index 0. When the
        // last member is removed there is nothing to renumber, hence the check below.
        p.members[size_t(idx)] = p.members.back();
        p.members.pop_back();
        if (idx < static_cast<int>(p.members.size())) {
            p.members[size_t(idx)]->_childIndex = idx;
        }
    } else {
        p.members.erase(p.members.begin() + idx);
        for (size_t i = size_t(idx); i < p.members.size(); ++i) {
            p.members[i]->_childIndex = static_cast<int>(i);
        }
    }
    if (p.kind == Proxy::Kind::Body) {
        // The body's own shape may be this collider's, which is about to go: take the body out
        // until it is rebuilt.
        if (!p.compound) {
            RemoveObject(p);
            p.object->setCollisionShape(&_bt->empty);
        }
        MarkDirty(*p.body);
    }
    // The masks are unions, and another member may share the removed one's layer, so its bits
    // cannot simply be cleared and the masks are computed again.
    UpdateProxyFilter(p);
}

// Solid colliders of kinematic bodies that ride on a carrier share one kinematic Bullet body per
// layer, made when first needed. A carrier with many riding pieces thus costs few Bullet objects
// and is moved by one transform per group. The group sits at the carrier's transform itself, with
// no shift to a centre of mass.
Proxy& PhysicsWorld::RiderGroup(Rigidbody& carrier, int layer) {
    for (auto& g : carrier._riderGroups) {
        if (g->layer == layer) {
            return *g;
        }
    }
    auto p = std::make_unique<Proxy>();
    p->kind = Proxy::Kind::Riders;
    p->world = this;
    p->body = &carrier;
    p->layer = layer;
    p->hasRigidbody = true;
    p->compound = std::make_unique<btCompoundShape>(true, 64);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, p->compound.get(), btVector3(0, 0, 0));
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A group that never sleeps has its bounds updated in every step and goes on being tested
    // against bodies at rest.
    body->setActivationState(DISABLE_DEACTIVATION);
    const Transform& t = carrier.transform();
    const btTransform pose = ToBt(t.Position(), t.Rotation());
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    body->setUserPointer(p.get());
    p->object = std::move(body);
    AddObject(*p);
    carrier._riderGroups.push_back(std::move(p));
    // Notes the pose that the group was built with, so PushTransforms() moves the groups only
    // after the carrier has changed.
    carrier._carrierStamp = t.ChangeStamp();
    if (std::find(_carriers.begin(), _carriers.end(), &carrier) == _carriers.end()) {
        _carriers.push_back(&carrier);
    }
    ++_riderGroupCount;
    return *carrier._riderGroups.back();
}

// Sends the members of all groups back to be assigned again. Their proxy pointers are cleared and
// the Bullet objects removed before the groups are freed, so nothing is left pointing at them.
void PhysicsWorld::ReleaseRiderGroups(Rigidbody& carrier) {
    for (auto& g : carrier._riderGroups) {
        for (Collider* c : g->members) {
            c->_proxy = nullptr;
            c->_childIndex = -1;
            MarkDirty(*c);
            // This is the riding body, not the carrier. It has to look for another carrier, and
            // the collider leaves its list because Assign() will add it again.
            if (c->_attached) {
                std::erase(c->_attached->_colliders, c);
                MarkDirty(*c->_attached);
            }
        }
        g->members.clear();
        ++g->membersVersion;
        RemoveObject(*g);
        --_riderGroupCount;
    }
    carrier._riderGroups.clear();
    std::erase(_carriers, &carrier);
}

void PhysicsWorld::RecordChain(Collider& c, const Transform* owner) {
    Transform& self = c.transform();
    c._member = &self != owner;
    if (!c._member) {
        return; // on the owner itself: only its centre places it
    }
    // Watches the transforms strictly between the collider and its owner, since moving one of them
    // shifts the collider within the compound. For a collider on Hand under Arm under the owner,
    // the chain is just Arm. The owner and what lies above it move the whole object and need no
    // rebuild.
    for (Transform* t = self.Parent(); t && t != owner; t = t->Parent()) {
        t->AddObserver();
        c._chain.push_back(t);
        _chainUsers[t].push_back(&c);
    }
}

// Undoes RecordChain(). With keepOwn set, the observer that Register() put on the collider's own
// transform remains, so only Unregister() passes false. Empty map entries are erased, so the map
// does not go on holding transforms that no collider uses.
void PhysicsWorld::Unobserve(Collider& c, bool keepOwn) {
    for (Transform* t : c._chain) {
        t->RemoveObserver();
        auto it = _chainUsers.find(t);
        if (it != _chainUsers.end()) {
            std::erase(it->second, &c);
            if (it->second.empty()) {
                _chainUsers.erase(it);
            }
        }
    }
    c._chain.clear();
    c._member = false;
    if (!keepOwn) {
        c.transform().RemoveObserver();
    }
}

void PhysicsWorld::OnPlacement(Transform& t, int change) {
    if (g_writingPoses) {
        return; // the simulation's own writes, not moves to react to
    }
    // Existing() is used rather than Current(), because moving an object must not create a world
    // or require a running engine.
    PhysicsWorld* world = Existing();
    if (world) {
        world->PlacementChanged(t, change);
    }
}

void PhysicsWorld::PlacementChanged(Transform& t, int change) {
    using Change = Transform::PlacementChange;
    const auto kind = static_cast<Change>(change);
    // Colliders on the object itself.
    GameObject& o = t.gameObject();
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        auto* c = detail::ComponentAs<Collider>(o.ComponentAt(i));
        if (!c || !c->_registered) {
            continue;
        }
        // A local move needs a rebuild only when the collider is set off from its owner. Otherwise
        // the whole Bullet object moves, which PushTransforms() notices by comparing poses or
        // change stamps.
        if (kind != Change::Local || c->_member) {
            MarkDirty(*c);
        }
        if (kind == Change::Parent) {
            // The links above may be destroyed before the next sync: let go of them now.
            Unobserve(*c, true);
            // The old body is marked as well, since it may be losing this collider and with it
            // part of its shape and mass.
            if (c->_attached) {
                MarkDirty(*c->_attached);
            }
        }
    }
    if (kind == Change::Parent) {
        // Under a new parent the body may gain, lose or change the carrier it rides on.
        if (auto* rb = o.GetComponent<Rigidbody>()) {
            MarkDirty(*rb);
        }
    }
    // Colliders placed through this transform.
    if (kind != Change::Layer) {
        // A layer belongs to the object itself, so colliders further down are looked up only for
        // changes that can move them.
        auto it = _chainUsers.find(&t);
        if (it != _chainUsers.end()) {
            // Unobserve() erases from this very list and may remove the map entry, so the loop
            // runs over a copy.
            for (Collider* c : std::vector<Collider*>(it->second)) {
                MarkDirty(*c);
                if (kind == Change::Parent) {
                    Unobserve(*c, true);
                    if (c->_attached) {
                        MarkDirty(*c->_attached);
                    }
                }
            }
        }
    }
}

// Rebuilds the collider's shape and gives it one of three homes: an object of its own for triggers
// and for colliders without a body, a rider group when its body rides on a carrier, or its body's
// shape, which RebuildBody() puts together.
void PhysicsWorld::Assign(Collider& c) {
    // Must come first: replacing the shape below frees the old one, which the present Bullet
    // object may still use.
    Detach(c);
    c._layer = c.gameObject().Layer();
    Unobserve(c, true);
    // The shape is rebuilt every time: sizes or scale may have changed.
    c._shapeScale = c.transform().LossyScale();
    c._shape = c.BuildShape(c._shapeScale);
    // ChildPairCallback() gets nothing but shapes, and this pointer is how it finds the collider.
    c._shape->setUserPointer(&c);

    Rigidbody* rb = FindAttachedBody(c);
    c._attached = rb;
    if (c._isTrigger || !rb) {
        auto p = std::make_unique<Proxy>();
        p->world = this;
        p->kind = c._isTrigger ? Proxy::Kind::Trigger : Proxy::Kind::Static;
        // A trigger below a body has its own object but still counts as having a body, which
        // allows it to meet static colliders in ProxiesMayCollide().
        p->hasRigidbody = rb != nullptr;
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(c._shape.get());
        if (c._isTrigger) {
            // A trigger may be moved at any time, must not push anything, and must not fall
            // asleep, or NearCallback() could skip it beside a sleeping body.
            o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
            o->setActivationState(DISABLE_DEACTIVATION);
        } else {
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            // Marked as sleeping, so the step does not recompute the bounds of static colliders.
            // PushTransforms() updates the box when one does move.
            o->setActivationState(ISLAND_SLEEPING);
        }
        o->setFriction(c._friction);
        o->setRestitution(c._bounciness);
        Vec3 pos, scale;
        Quat rot;
        c.WorldFrame(pos, rot, scale);
        o->setWorldTransform(ToBt(pos, rot));
        o->setUserPointer(p.get());
        p->object = std::move(o);
        p->members.push_back(&c);
        UpdateProxyFilter(*p);
        c._proxy = p.get();
        c._childIndex = -1;
        // Records the pose just used, so PushTransforms() does not move the object again until the
        // transform changes.
        c._stamp = c.transform().ChangeStamp();
        AddObject(*p);
        _loose.push_back(p.get());
        // Moving the unique_ptr does not move the Proxy, so the pointers already given to Bullet,
        // _loose and c._proxy stay valid.
        c._ownProxy = std::move(p);
        return;
    }
    rb->_colliders.push_back(&c);
    if (rb->_carrier) {
        Rigidbody& carrier = *rb->_carrier;
        Proxy& group = RiderGroup(carrier, c._layer);
        // A Bullet body has a single friction and restitution, so the first collider to enter an
        // empty group sets them for the whole group.
        if (group.members.empty()) {
            group.object->setFriction(c._friction);
            group.object->setRestitution(c._bounciness);
        }
        AddMember(group, c);
        // The chain runs up to the carrier, past the riding body, because moving that body also
        // shifts the collider within the group.
        RecordChain(c, &carrier.transform());
    } else {
        // The body's shape is rebuilt from its collider list.
        c._proxy = rb->_proxy.get();
        RecordChain(c, &rb->transform());
        MarkDirty(*rb);
    }
}

// Works out centre of mass, inertia, shape and flags from the body's collider list and puts the
// Bullet body back at the transform's pose. Riders do not come here, as their colliders live in
// the carrier's groups.
void PhysicsWorld::RebuildBody(Rigidbody& rb) {
    Proxy& p = *rb._proxy;
    auto* body = static_cast<btRigidBody*>(p.object.get());
    // The body is out of the world while its shape, mass and flags change. Adding it back at the
    // end makes Bullet file it by its new kind and filter its pairs again.
    RemoveObject(p);

    const Transform& t = rb.transform();
    const Vec3 bodyPos = t.Position();
    const Quat bodyRot = t.Rotation();
    const Quat inv = glm::inverse(bodyRot);

    // Member frames relative to the body's transform, their volumes and inertia.
    struct Part {
        Collider* c;
        Vec3 pos;
        Quat rot;
        float volume;
        Vec3 inertia;
    };
    std::vector<Part> parts;
    parts.reserve(rb._colliders.size());
    float totalVolume = 0;
    Vec3 centroid(0);
    for (Collider* c : rb._colliders) {
        Vec3 cp, cs;
        Quat cq;
        c->WorldFrame(cp, cq, cs);
        Part part{c, inv * (cp - bodyPos), inv * cq, c->LocalVolume(c->_shapeScale),
                  c->LocalInertiaPerDensity(c->_shapeScale)};
        totalVolume += part.volume;
        centroid += part.pos * part.volume;
        parts.push_back(part);
    }
    // The centre is weighted by volume: volumes 1 at x = 0 and 3 at x = 2 give 6 / 4 = 1.5.
    // Without any volume the transform's own origin is used.
    rb._centerOfMass = totalVolume > 0 ? centroid / totalVolume : Vec3(0);
    if (parts.empty()) {
        // Without colliders there is nothing to derive an inertia from, and Bullet reads zero as
        // unable to turn. A tenth of the mass is used about each axis, so 2 kg gives 0.2.
        rb._inertia = Vec3(0.1f * rb._mass);
    } else {
        // Rotate each part's inertia into the body frame, shift it to the centre of mass and
        // keep the diagonal.
        const float density = totalVolume > 0 ? rb._mass / totalVolume : 0;
        glm::mat3 sum(0);
        for (const Part& part : parts) {
            const glm::mat3 r = glm::mat3_cast(part.rot);
            const glm::mat3 local(glm::vec3(part.inertia.x, 0, 0), glm::vec3(0, part.inertia.y, 0),
                                  glm::vec3(0, 0, part.inertia.z));
            glm::mat3 i = r * local * glm::transpose(r) * density;
            const Vec3 d = part.pos - rb._centerOfMass;
            const float m = part.volume * density;
            // The parallel axis theorem: a part of 3 kg that lies 2 from the centre along x adds 3
            // * 4 = 12 about y and z and nothing about x.
            i += (glm::mat3(glm::dot(d, d)) - glm::outerProduct(d, d)) * m;
            sum += i;
        }
        // Bullet takes an inertia of exactly zero as infinite, which would lock that axis, so each
        // value is held above zero.
        rb._inertia = glm::max(Vec3(sum[0][0], sum[1][1], sum[2][2]), Vec3(1e-7f));
    }

    // Shape: the collider's own when it is alone and aligned with the body, else a compound.
    ++p.membersVersion;
    p.members.clear();
    // A rotation with w near 1 or near -1 is no rotation at all, because q and -q describe the
    // same one; hence the outer fabs().
    const bool direct = parts.size() == 1 && std::fabs(std::fabs(parts[0].rot.w) - 1.0f) < 1e-6f;
    if (direct) {
        p.compound.reset();
        body->setCollisionShape(parts[0].c->_shape.get());
        p.members.push_back(parts[0].c);
        parts[0].c->_childIndex = -1;
        parts[0].c->_proxy = &p;
    } else {
        // The first argument asks Bullet for a child tree, which is made only above eight parts.
        // ForChildrenNear() copes with compounds of either kind.
        p.compound = std::make_unique<btCompoundShape>(parts.size() > 8, static_cast<int>(parts.size()));
        for (const Part& part : parts) {
            // Members and child shapes are appended together, so this number is also the child's
            // index in the compound.
            part.c->_childIndex = static_cast<int>(p.members.size());
            part.c->_proxy = &p;
            p.members.push_back(part.c);
            p.compound->addChildShape(ToBt(part.pos - rb._centerOfMass, part.rot), part.c->_shape.get());
        }
        body->setCollisionShape(p.compound.get());
    }
    if (!p.members.empty()) {
        body->setFriction(p.members.front()->_friction);
        body->setRestitution(p.members.front()->_bounciness);
    }
    UpdateProxyFilter(p);

    // Has to be settled before AddObject() at the end, since the pair filter reads it as soon as
    // the body enters the broadphase.
    p.dynamic = !rb._isKinematic;
    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb._isKinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setMassProps(0, btVector3(0, 0, 0));
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body->setMassProps(rb._mass, ToBt(rb._inertia));
    }
    // Applied after setMassProps(), which raises the static flag by itself for zero mass. The
    // value computed above has that flag cleared, so a kinematic body ends up kinematic and not
    // static.
    body->setCollisionFlags(flags);
    body->updateInertiaTensor();
    // Must be done before the body is added, because Bullet gives the world's gravity to each
    // dynamic body it adds unless this flag is set.
    if (rb._useGravity) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    // Gives 0 for a frozen axis and 1 for a free one, by which Bullet scales motion: freezing
    // position Y alone yields the factor (1, 0, 1).
    const auto freeze = [&](RigidbodyConstraints f) { return HasFlag(rb._constraints, f) ? 0.0f : 1.0f; };
    body->setLinearFactor(btVector3(freeze(RigidbodyConstraints::FreezePositionX),
                                    freeze(RigidbodyConstraints::FreezePositionY),
                                    freeze(RigidbodyConstraints::FreezePositionZ)));
    body->setAngularFactor(btVector3(freeze(RigidbodyConstraints::FreezeRotationX),
                                     freeze(RigidbodyConstraints::FreezeRotationY),
                                     freeze(RigidbodyConstraints::FreezeRotationZ)));
    // Bullet's pose is that of the centre of mass. With the transform at y = 1, no rotation and a
    // centre of mass 0.5 above it, the body is placed at y = 1.5; PullTransforms() takes the
    // offset off again.
    const btTransform pose = ToBt(bodyPos + bodyRot * rb._centerOfMass, bodyRot);
    body->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the difference between these two transforms,
    // so making them equal keeps a rebuild from looking like movement.
    body->setInterpolationWorldTransform(pose);
    Remember(rb);
    // No step has a negative length, so the next PushTransforms() is sure to apply the damping
    // again.
    rb._dampingDt = -1;
    if (rb._isKinematic) {
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // The forced call is needed because setActivationState() does not leave
        // DISABLE_DEACTIVATION, the state of a body that was kinematic until now.
        body->forceActivationState(ACTIVE_TAG);
        body->activate(true);
    }
    AddObject(p);
    rb._depth = Depth(t);
    _dynamicOrderDirty = true;
    // The centre of mass may have moved, and the joint frames in Bullet are measured from it, so
    // the joints are rebuilt after the bodies.
    for (ConfigurableJoint* j : rb._joints) {
        MarkDirty(*j);
    }
}

// Bullet has one iteration count for the whole world, so the most demanding dynamic body sets it:
// bodies that ask for 6 and 12 make it 12 for all. With no dynamic bodies it goes back to 6.
void PhysicsWorld::UpdateSolverIterations() {
    int iterations = 1;
    for (Rigidbody* rb : _dynamic) {
        iterations = std::max(iterations, rb->_solverIterations);
    }
    if (_dynamic.empty()) {
        iterations = 6;
    }
    _solverIterations = iterations;
    _bt->world.getSolverInfo().m_numIterations = iterations;
}

// Works through the dirty lists in an order that matters. Bodies settle first whether they are
// dynamic, kinematic or riding, because Assign() needs their carrier; then colliders find their
// homes, bodies are rebuilt from the resulting lists, and finally joints and broadphase entries
// follow.
void PhysicsWorld::ApplyStructure() {
    // Several passes: a change may mark more things dirty (a body becoming a rider re-homes its
    // colliders).
    for (int pass = 0; pass < 4 && _structureDirty; ++pass) {
        // Cleared at the start of the pass, so that anything marked during it is noticed and
        // handled by another pass.
        _structureDirty = false;
        std::vector<Rigidbody*> rebuild;
        std::vector<Ref<Rigidbody>> bodies;
        // The list is swapped out because the work below can mark bodies again, which would
        // otherwise grow the list being walked.
        bodies.swap(_dirtyBodies);
        for (auto& ref : bodies) {
            Rigidbody* rb = ref.Get();
            if (!rb) {
                continue;
            }
            rb->_dirty = false;
            if (!rb->_registered) {
                continue;
            }
            // Only kinematic bodies ride. A dynamic body below another body moves by itself and
            // keeps its own Bullet object.
            Rigidbody* carrier = rb->_isKinematic ? FindCarrier(*rb) : nullptr;
            if (carrier != rb->_carrier) {
                // The colliders have to move between the body's shape and a rider group. They are
                // marked here, and the collider loop of this same pass assigns them with the new
                // carrier.
                for (Collider* c : std::vector<Collider*>(rb->_colliders)) {
                    Detach(*c);
                    MarkDirty(*c);
                }
                // A body that starts riding is taken out of the Bullet world below, so its
                // constraints must come off first. The joints stay dirty and are rebuilt after the
                // passes.
                if (!rb->_carrier && carrier) {
                    RemoveJointConstraints(*rb);
                }
                rb->_carrier = carrier;
            }
            // Taken out of both lists before being added to one, so a body that changes kind is
            // not left in the old list and is not listed twice.
            ListRemove(_dynamic, *rb);
            ListRemove(_kinematic, *rb);
            if (rb->_carrier) {
                // A rider's own Bullet body is not simulated, since its solid colliders are part
                // of the carrier's groups.
                RemoveObject(*rb->_proxy);
            } else {
                (rb->_isKinematic ? _kinematic : _dynamic).push_back(rb);
                rebuild.push_back(rb);
            }
        }
        std::vector<Ref<Collider>> colliders;
        colliders.swap(_dirtyColliders);
        for (auto& ref : colliders) {
            Collider* c = ref.Get();
            if (!c) {
                continue;
            }
            c->_dirty = false;
            if (c->_registered) {
                Assign(*c);
            }
        }
        // Assign marks the bodies whose shapes changed; their carrier is unchanged, so they are
        // rebuilt in this pass.
        std::erase_if(_dirtyBodies, [&](const Ref<Rigidbody>& ref) {
            Rigidbody* rb = ref.Get();
            if (!rb) {
                return true;
            }
            if (rb->_registered && !rb->_carrier && rb->_proxy && rb->_proxy->object &&
                (std::find(_dynamic.begin(), _dynamic.end(), rb) != _dynamic.end() ||
                 std::find(_kinematic.begin(), _kinematic.end(), rb) != _kinematic.end())) {
                // A body may already be waiting because it was dirty itself; the check saves
                // building it twice.
                if (std::find(rebuild.begin(), rebuild.end(), rb) == rebuild.end()) {
                    rebuild.push_back(rb);
                }
                rb->_dirty = false;
                return true;
            }
            // Bodies that cannot be rebuilt yet, such as one that rides on a carrier, stay queued
            // so the next pass can look at them again.
            return false;
        });
        for (Rigidbody* rb : rebuild) {
            if (rb->_registered && !rb->_carrier) {
                RebuildBody(*rb);
            }
        }
        if (!_dirtyBodies.empty() || !_dirtyColliders.empty()) {
            _structureDirty = true;
        }
    }
    std::vector<Ref<ConfigurableJoint>> joints;
    joints.swap(_dirtyJoints);
    for (auto& ref : joints) {
        ConfigurableJoint* j = ref.Get();
        if (!j) {
            continue;
        }
        j->_dirty = false;
        // Joints wait until the passes are over, when the bodies have their shape and centre of
        // mass, so a joint is rebuilt once per sync however many times its bodies changed.
        if (j->_registered) {
            j->Rebuild();
        }
    }
    if (!_refresh.empty()) {
        std::vector<Proxy*> refresh;
        refresh.swap(_refresh);
        for (Proxy* p : refresh) {
            p->refreshQueued = false;
            if (p->inWorld) {
                // Makes Bullet drop the object's broadphase entry and create it again, so that its
                // pairs go through the filter under the new rules.
                _bt->world.refreshBroadphaseProxy(p->object.get());
            }
        }
    }
    UpdateSolverIterations();
    // What four passes could not settle keeps the flag set, so the work goes on at the next sync.
    _structureDirty = !_dirtyBodies.empty() || !_dirtyColliders.empty() || !_dirtyJoints.empty();
}

// ------------------------------------------------------------------------------------------
// Stepping

void PhysicsWorld::Step(float dt) {
    // A paused frame has no length, so nothing is simulated and no events are sent.
    if (dt <= 0) {
        return;
    }
    SyncStructure();
    PushTransforms(dt);
    for (ConfigurableJoint* j : _joints) {
        j->PreStep(dt);
    }
    // NearCallback() fills this list while stepSimulation() runs, so it has to be empty before
    // that call.
    _triggerHits.clear();
    // Zero substeps tells Bullet to take one step of length dt instead of splitting the time into
    // fixed steps.
    _bt->world.stepSimulation(dt, 0, dt);
    // Raised before CollectContacts(), which stamps touching pairs with this number and treats
    // pairs with an older stamp as ended.
    ++_stepCount;
    PullTransforms();
    // A joint whose PostStep() returns true is destroyed, which can change _joints, so the loop
    // runs over a copy.
    for (ConfigurableJoint* j : std::vector<ConfigurableJoint*>(_joints)) {
        if (j->PostStep()) {
            GameObject::Destroy(j);
        }
    }
    CollectContacts();
    Dispatch();
}

// Notes the pose that Bullet and the transform now agree on. A root's local pose is its world
// pose, so the values themselves are kept and writing the same pose again is not taken for a move.
// A child can also be moved by its parents, so its change stamp is kept instead.
void PhysicsWorld::Remember(Rigidbody& rb) {
    const Transform& t = rb.transform();
    rb._root = t.Parent() == nullptr;
    if (rb._root) {
        rb._syncedPosition = t.LocalPosition();
        rb._syncedRotation = t.LocalRotation();
    } else {
        rb._stamp = t.ChangeStamp();
    }
}

bool PhysicsWorld::MovedByCode(Rigidbody& rb) {
    const Transform& t = rb.transform();
    if (rb._root) {
        // A root that has since been given a parent counts as moved, because its local pose can no
        // longer be compared with the remembered world pose.
        return t.Parent() != nullptr || t.LocalPosition() != rb._syncedPosition ||
               t.LocalRotation() != rb._syncedRotation;
    }
    return t.ChangeStamp() != rb._stamp;
}

void PhysicsWorld::PushTransforms(float dt) {
    for (Rigidbody* rb : _dynamic) {
        if (MovedByCode(*rb)) {
            // Moved by code: teleport, keeping the velocities.
            const Transform& t = rb->transform();
            const Quat q = t.Rotation();
            const btTransform pose = ToBt(t.Position() + q * rb->_centerOfMass, q);
            btRigidBody* body = rb->Body();
            body->setWorldTransform(pose);
            body->setInterpolationWorldTransform(pose);
            body->activate();
            Remember(*rb);
        }
        // The damping setting depends on the step length, so it is applied again only when dt
        // differs from last time or after a rebuild.
        if (rb->_dampingDt != dt) {
            rb->ApplyDamping(dt);
        }
        const btRigidBody* body = rb->Body();
        // Kept for CollectContacts(), because once the solver has run, the body's velocity already
        // includes the bounce or stop.
        rb->_stepVelocity = ToVec(body->getLinearVelocity());
        rb->_stepAngularVelocity = ToVec(body->getAngularVelocity());
    }
    for (Rigidbody* rb : _kinematic) {
        if (MovedByCode(*rb)) {
            // Bullet derives the kinematic velocity from this change.
            const Transform& t = rb->transform();
            const Quat q = t.Rotation();
            // Unlike in the teleport above, the interpolation transform stays at the old pose,
            // since that is what Bullet compares the new one with.
            rb->Body()->setWorldTransform(ToBt(t.Position() + q * rb->_centerOfMass, q));
            Remember(*rb);
        }
    }
    for (Rigidbody* carrier : _carriers) {
        const Transform& t = carrier->transform();
        const uint64_t stamp = t.ChangeStamp();
        if (stamp != carrier->_carrierStamp) {
            const btTransform pose = ToBt(t.Position(), t.Rotation());
            for (auto& g : carrier->_riderGroups) {
                // Moves all riding pieces of a layer at once. No centre of mass is added, because
                // child positions in a group are measured from the carrier's transform.
                g->object->setWorldTransform(pose);
            }
            carrier->_carrierStamp = stamp;
        }
    }
    for (Proxy* p : _loose) {
        // A loose object belongs to exactly one collider, the only member that Assign() gave it.
        Collider& c = *p->members.front();
        const uint64_t stamp = c.transform().ChangeStamp();
        if (stamp != c._stamp) {
            Vec3 pos, scale;
            Quat rot;
            c.WorldFrame(pos, rot, scale);
            p->object->setWorldTransform(ToBt(pos, rot));
            // The step's own pass brings the bounds of active objects up to date.
            if (p->inWorld && !p->object->isActive()) {
                _bt->world.updateSingleAabb(p->object.get());
            }
            c._stamp = stamp;
        }
    }
}

void PhysicsWorld::PullTransforms() {
    if (_dynamicOrderDirty) {
        std::stable_sort(_dynamic.begin(), _dynamic.end(),
                         [](const Rigidbody* a, const Rigidbody* b) { return a->_depth < b->_depth; });
        _dynamicOrderDirty = false;
    }
    // Parents first: a child's world pose is set after its parent has moved. These writes are
    // the simulation's own, not moves to react to.
    g_writingPoses = true;
    for (Rigidbody* rb : _dynamic) {
        btRigidBody* body = rb->Body();
        rb->_written = body->isActive();
        // A sleeping body has not moved, so its transform is left alone and its change stamp is
        // not disturbed.
        if (!rb->_written) {
            continue;
        }
        const btVector3 w = body->getAngularVelocity();
        const float speed = w.length();
        if (speed > rb->_maxAngularVelocity && speed > 0) {
            // Scales the spin down without changing its axis: with a limit of 7 and a speed of 14,
            // the velocity is halved. The limit takes effect from the next step, as this one's
            // pose is already computed.
            body->setAngularVelocity(w * (rb->_maxAngularVelocity / speed));
        }
        const btTransform& pose = body->getWorldTransform();
        const Quat q = ToQuat(pose.getRotation());
        // Undoes the centre of mass offset: a Bullet pose at y = 1.5 with an offset of 0.5 and no
        // rotation puts the transform back at y = 1.
        rb->transform().SetPositionAndRotation(ToVec(pose.getOrigin()) - q * rb->_centerOfMass, q);
    }
    g_writingPoses = false;
    // Runs after all poses are written, so the simulation's own writes are not taken for moves by
    // code at the next push.
    for (Rigidbody* rb : _dynamic) {
        if (rb->_written) {
            Remember(*rb);
        }
    }
}

// Compares the pairs touching now with those known from earlier steps and queues an enter event
// for each new pair and an exit event for each pair that ended. Lasting contacts make no event.
// Handlers are not called here, because the manifolds are still being read.
void PhysicsWorld::CollectContacts() {
    // Velocity of an object's material at a point as the step began: dynamic bodies report the
    // velocity they had before the solver resolved the contact.
    const auto StepVelocityAt = [](const Proxy& p, const btCollisionObject* o, const btVector3& at) {
        const auto* body = btRigidBody::upcast(o);
        if (!body) {
            return Vec3(0);
        }
        const btVector3 r = at - body->getCenterOfMassPosition();
        // The speed at a point is the linear part plus spin times offset: a spin of 2 about z at
        // an offset of 1 along x adds 2 along y.
        if (p.kind == Proxy::Kind::Body && p.dynamic) {
            return p.body->_stepVelocity + glm::cross(p.body->_stepAngularVelocity, ToVec(r));
        }
        return ToVec(body->getVelocityInLocalPoint(r));
    };
    btCollisionDispatcher& dispatcher = _bt->dispatcher;
    const int count = dispatcher.getNumManifolds();
    _events.clear();
    _collisionsUsed = 0;
    // Hands out Collision objects that are reused from step to step. They are held by unique_ptr,
    // so the pointers stored in events stay valid when the pool grows. Only the contact list is
    // cleared, so the caller must set the other fields.
    const auto takeCollision = [this]() -> Collision* {
        if (_collisionsUsed == _collisionPool.size()) {
            _collisionPool.push_back(std::make_unique<Collision>());
        }
        Collision* c = _collisionPool[_collisionsUsed++].get();
        c->contacts.clear();
        return c;
    };
    // Marks a pair as touching in this step; true (with its key) when it began touching now.
    const auto began = [this](const Collider& a, const Collider& b, bool trigger, uint64_t& key) {
        // Each call refreshes the pair's stamp, also for a pair that is already known. Several
        // hits of one pair in a step therefore make one event at most.
        key = detail::PairSet::Key(a._id, b._id);
        auto [it, inserted] = _pairs.try_emplace(key);
        it->second.seen = _stepCount;
        if (inserted) {
            it->second.trigger = trigger;
        }
        return inserted;
    };
    uint64_t key = 0;
    // Triggers: the overlaps found in the step's collision pass.
    for (const auto& [ca, cb] : _triggerHits) {
        if ((ca->_attached || cb->_attached) && began(*ca, *cb, true, key)) {
            _events.push_back(PendingEvent{key, ca->_id, cb->_id, true, true});
        }
    }
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) {
            continue;
        }
        const Proxy* pa = ProxyOf(m->getBody0());
        const Proxy* pb = ProxyOf(m->getBody1());
        if (!pa || !pb) {
            continue;
        }
        int first = -1;
        for (int k = 0; k < points; ++k) {
            // Bullet also keeps points of shapes that are close but still apart. Only points
            // within _contactOffset count as touching, and the first of them decides which two
            // colliders the event names.
            if (m->getContactPoint(k).getDistance() <= _contactOffset) {
                first = k;
                break;
            }
        }
        if (first < 0) {
            continue;
        }
        const btManifoldPoint& fp = m->getContactPoint(first);
        Collider* ca = pa->MemberAt(fp.m_index0);
        Collider* cb = pb->MemberAt(fp.m_index1);
        if (!ca || !cb || ca == cb) {
            continue;
        }
        // Solid pairs only: trigger pairs make no manifolds.
        if (!(pa->dynamic || pb->dynamic)) {
            continue;
        }
        // A contact that goes on has had its stamp refreshed by this call and needs nothing more.
        // The details below are built only when it begins.
        if (!began(*ca, *cb, false, key)) {
            continue;
        }
        PendingEvent e{key, ca->_id, cb->_id, true, false};
        // Both sides' view of the collision, built while the manifold is current.
        Collision* forA = takeCollision();
        Collision* forB = takeCollision();
        Vec3 impulse(0);
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > _contactOffset) {
                continue;
            }
            const Vec3 pos = ToVec((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            const Vec3 n = ToVec(p.m_normalWorldOnB);
            // Bullet's normal on B points towards A, so A's view uses it as it is and B's view
            // gets it reversed, with the two colliders swapped.
            forA->contacts.push_back({pos, n, p.getDistance(), ca, cb});
            forB->contacts.push_back({pos, -n, p.getDistance(), cb, ca});
            // Adds up the solver's push along the normals. This is the impulse on A; B receives
            // the opposite one.
            impulse += n * p.getAppliedImpulse();
        }
        const btVector3 at = (fp.getPositionWorldOnA() + fp.getPositionWorldOnB()) * 0.5f;
        const Vec3 va = StepVelocityAt(*pa, m->getBody0(), at);
        const Vec3 vb = StepVelocityAt(*pb, m->getBody1(), at);
        // If A falls at 5 m/s onto a floor B that stands still, A sees (0, -5, 0) and B sees (0,
        // 5, 0).
        forA->relativeVelocity = va - vb;
        forB->relativeVelocity = vb - va;
        forA->impulse = impulse;
        forB->impulse = -impulse;
        e.collisionA = forA;
        e.collisionB = forB;
        _events.push_back(e);
    }
    for (auto it = _pairs.begin(); it != _pairs.end();) {
        if (it->second.seen == _stepCount) {
            ++it;
            continue;
        }
        // The key packs two 32-bit ids, the first in the upper half: 0x0000000300000007 stands for
        // ids 3 and 7.
        const auto a = static_cast<uint32_t>(it->first >> 32);
        const auto b = static_cast<uint32_t>(it->first & 0xffffffffu);
        // If either collider has been unregistered, the pair is forgotten without an exit event.
        if (_colliderById[a] && _colliderById[b]) {
            PendingEvent e{it->first, a, b, false, it->second.trigger};
            if (!e.trigger) {
                e.collisionA = takeCollision();
                e.collisionB = takeCollision();
                // An ended contact has no impulse or speed to report. The pooled objects may still
                // hold values from an earlier step, so they are set to zero.
                e.collisionA->relativeVelocity = e.collisionB->relativeVelocity = Vec3(0);
                e.collisionA->impulse = e.collisionB->impulse = Vec3(0);
            }
            _events.push_back(e);
        }
        it = _pairs.erase(it);
    }
    // A fixed order, whatever the order Bullet found the pairs in.
    std::sort(_events.begin(), _events.end(), [](const PendingEvent& x, const PendingEvent& y) {
        // Keys are built from ids given in first-seen order, so sorting by key repeats from run to
        // run; for equal keys an exit would come before an enter.
        return x.key != y.key ? x.key < y.key : (!x.enter && y.enter);
    });
}

// Calls the handlers for the queued events, first for side a and then for side b. Handlers may
// destroy, disable or add components, so colliders and targets are held as Refs and checked again
// before each call.
void PhysicsWorld::Dispatch() {
    if (_events.empty()) {
        return;
    }
    _dispatching = true;
    std::vector<Ref<Component>> targets;
    for (const PendingEvent& e : _events) {
        // Looked up for each event, because an earlier handler may have unregistered a collider
        // and emptied its slot. The event is then skipped for both sides.
        Ref<Collider> a(_colliderById[e.a]);
        Ref<Collider> b(_colliderById[e.b]);
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? a.Get() : b.Get();
            Collider* other = side == 0 ? b.Get() : a.Get();
            if (!self || !other) {
                break;
            }
            Collision* collision = side == 0 ? e.collisionA : e.collisionB;
            if (collision) {
                // The other side is presented as its rigid body's object when it has one, so a hit
                // on a child collider reports the whole body; the collider field still names the
                // exact part.
                Rigidbody* otherBody = other->_attached;
                collision->collider = other;
                collision->rigidbody = otherBody;
                collision->gameObject = otherBody ? &otherBody->gameObject() : &other->gameObject();
                collision->transform = &collision->gameObject->transform();
            }
            // The targets are copied before any call, because a handler that adds or removes
            // components would change the list being walked.
            targets.clear();
            GameObject& own = self->gameObject();
            for (size_t i = 0; i < own.ComponentCount(); ++i) {
                targets.emplace_back(own.ComponentAt(i));
            }
            // Collision events also go to the components on the body's object, while trigger
            // events stay with the collider's own object. The check for the same object keeps its
            // components from being called twice.
            if (!e.trigger && self->_attached && &self->_attached->gameObject() != &own) {
                GameObject& bodyObject = self->_attached->gameObject();
                for (size_t i = 0; i < bodyObject.ComponentCount(); ++i) {
                    targets.emplace_back(bodyObject.ComponentAt(i));
                }
            }
            for (auto& ref : targets) {
                Component* target = ref.Get();
                // Checked just before the call, as an earlier handler may have destroyed this
                // target or switched its object off.
                if (!target || !target->gameObject().ActiveInHierarchy()) {
                    continue;
                }
                // A handler may have destroyed the other side already.
                Collider* otherNow = side == 0 ? b.Get() : a.Get();
                if (!otherNow) {
                    break;
                }
                try {
                    if (e.trigger) {
                        e.enter ? target->OnTriggerEnter(*otherNow) : target->OnTriggerExit(*otherNow);
                    } else {
                        e.enter ? target->OnCollisionEnter(*collision) : target->OnCollisionExit(*collision);
                    }
                } catch (const std::exception& ex) {
                    ReportHandler(e.trigger ? "A trigger callback" : "A collision callback", *target, ex);
                }
            }
        }
    }
    _dispatching = false;
    _events.clear();
}

// ------------------------------------------------------------------------------------------
// Queries

namespace {

struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(uint32_t mask, bool triggers) : layerMask(mask), withTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Proxy* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!p) {
            return false;
        }
        if (p->kind == Proxy::Kind::Trigger && !withTriggers) {
            return false;
        }
        // A quick test on the cached union of layers. A compound that passes may still have
        // members on other layers, so addSingleResult() checks the collider that was really hit.
        return (p->layerSet & layerMask) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const Proxy* p = ProxyOf(r.m_collisionObject);
        // For a compound Bullet reports the child index in this field, and the index leads to the
        // member. An object with a single shape uses -1 instead.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = p ? p->MemberAt(p->compound ? child : -1) : nullptr;
        if (!c || !((layerMask >> (c->gameObject().Layer() & 31)) & 1u) ||
            (c->IsTrigger() && !withTriggers)) {
            // Returning the present closest fraction leaves the ray at its length, so a rejected
            // collider does not hide an accepted one behind it.
            return m_closestHitFraction;
        }
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            hit = c;
            // Bullet may give the normal in the object's frame; it is then turned by the object's
            // rotation so that callers get a world direction.
            normal = normalInWorldSpace
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        }
        return r.m_hitFraction;
    }
    uint32_t layerMask;
    bool withTriggers;
    Collider* hit = nullptr;
    btVector3 normal{0, 0, 0};
};

// Collects every proxy whose bounds meet the box; returning true keeps the search going. Bounds
// are coarse, so OverlapSphere() still measures each member.
struct AabbCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        if (const Proxy* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject))) {
            found.push_back(p);
        }
        return true;
    }
    std::vector<const Proxy*> found;
};

} // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers) {
    SyncStructure();
    const Vec3 dir = math::Normalized(direction);
    // A normalised direction has squared length 1 and a zero one 0, so 0.5 tells them apart. The
    // negated comparison rejects a NaN distance along with zero and negative ones.
    if (math::SqrMagnitude(dir) < 0.5f || !(maxDistance > 0)) {
        return false;
    }
    // Bullet needs a finite end point, so an unlimited ray is cut at 10000 units and finds nothing
    // beyond that.
    const float length = std::isfinite(maxDistance) ? maxDistance : 1e4f;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    RayCallback cb(layerMask, triggers == QueryTriggerInteraction::Collide);
    _bt->world.rayTest(from, to, cb);
    if (!cb.hit) {
        return false;
    }
    hit.collider = cb.hit;
    hit.rigidbody = cb.hit->_attached;
    // The hit fraction is relative to the ray's length: 0.25 of a 40 m ray is 10 m.
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = math::Normalized(ToVec(cb.normal));
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
    SyncStructure();
    AabbCallback cb;
    // The box around the sphere gives the candidates. Its corners reach beyond the sphere, so each
    // member is measured against the radius below.
    _bt->broadphase.aabbTest(ToBt(center - Vec3(radius)), ToBt(center + Vec3(radius)), cb);
    std::vector<Collider*> out;
    for (const Proxy* p : cb.found) {
        for (Collider* c : p->members) {
            if (!((layerMask >> (c->gameObject().Layer() & 31)) & 1u)) {
                continue;
            }
            if (c->IsTrigger() && triggers == QueryTriggerInteraction::Ignore) {
                continue;
            }
            // Comparing squares saves a square root: with a radius of 2, a closest point 1.5 away
            // passes as 2.25 <= 4.
            if (math::SqrMagnitude(c->ClosestPoint(center) - center) <= radius * radius) {
                out.push_back(c);
            }
        }
    }
    // Bullet's search order is not fixed, so the result is sorted by id. Sorting also brings equal
    // entries together, which unique() needs to remove them.
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->Id() < b->Id(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace platform
