// Contacts: trigger overlaps found in the collision pass, solid contacts from Bullet's manifolds,
// the pairs that began and ended touching, and their delivery to the components.
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/Proxy.h"
#include "platform/physics/detail/WorldCore.h"
#include "platform/scene/GameObject.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btAabbUtil2.h>
#include <algorithm>
#include <cmath>
#include <exception>

namespace platform::detail {

namespace {

void ReportHandler(const char* what, Component& c, const std::exception& e) {
    Log::Exception(std::string(what) + " of a component on '" + c.gameObject().name() +
                   "' failed: " + e.what());
}

// Distance between two convex shapes placed in the world (negative when they overlap).
float ShapeDistance(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                    const btTransform& tb) {
    const int ka = a.getShapeType();
    const int kb = b.getShapeType();
    // Two spheres need only the centre distance less both radii: radii 1 and 0.5 with centres 1.2
    // apart give -0.3, an overlap.
    if (ka == SPHERE_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE) {
        const float ra = static_cast<const btSphereShape&>(a).getRadius();
        const float rb = static_cast<const btSphereShape&>(b).getRadius();
        return (ta.getOrigin() - tb.getOrigin()).length() - ra - rb;
    }
    // Distance is symmetric, so the arguments are swapped and the branch below handles the pair;
    // the second call cannot come back here.
    if (ka == BOX_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE) {
        return ShapeDistance(b, tb, a, ta);
    }
    if (ka == SPHERE_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE) {
        // The sphere's centre against the box, in the box's frame.
        const btVector3 c = tb.invXform(ta.getOrigin());
        const btVector3 h = static_cast<const btBoxShape&>(b).getHalfExtentsWithMargin();
        // The point of the box nearest to the sphere's centre. It equals the centre itself when
        // that lies inside the box, which leaves a length of 0 for the case below.
        const btVector3 q(std::clamp(c.x(), -h.x(), h.x()), std::clamp(c.y(), -h.y(), h.y()),
                          std::clamp(c.z(), -h.z(), h.z()));
        float d = (c - q).length();
        if (d <= 0) {
            // Inside the box the nearest face counts, as a negative depth. With half extents 1, 2,
            // 3 and the centre at (0.5, 0, 0) the faces are 0.5, 2 and 3 away, so d is -0.5; a
            // radius of 0.25 then gives -0.75.
            d = -std::min({h.x() - std::fabs(c.x()), h.y() - std::fabs(c.y()), h.z() - std::fabs(c.z())});
        }
        return d - static_cast<const btSphereShape&>(a).getRadius();
    }
    // Other convex pairs go through GJK, with EPA supplying the depth once the shapes overlap.
    // Both solvers are locals, so nothing carries over from one pair to the next.
    if (a.isConvex() && b.isConvex()) {
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver depth;
        btGjkPairDetector gjk(static_cast<const btConvexShape*>(&a), static_cast<const btConvexShape*>(&b),
                              &simplex, &depth);
        btGjkPairDetector::ClosestPointInput input;
        input.m_transformA = ta;
        input.m_transformB = tb;
        btPointCollector out;
        gjk.getClosestPoints(input, out, nullptr);
        // Without a result the distance is 0, which TestTriggerLeaves takes as touching unless
        // _contactOffset is negative.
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
    // The box is turned into the compound's frame and enclosed by an axis-aligned one there, which
    // can only make it larger. Children near a corner may be reported without meeting the original
    // box, so callers still need an exact test.
    btTransformAabb(lo, hi, 0, world.inverse(), localLo, localHi);
    // A compound has a tree only if it was created with one; SetBodyShape asks for it above eight
    // parts. Each leaf stores its child index, and children arrive in tree order, not index order.
    if (const btDbvt* tree = compound.getDynamicAabbTree()) {
        struct Collect : btDbvt::ICollide {
            explicit Collect(F& fn) : fn(fn) {}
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

// Bullet calls this for each overlapping broadphase pair. A pair with a trigger is tested here and
// never reaches the default callback, so it gets no manifold and the solver never sees it.
void WorldCore::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const Proxy* pa = ProxyOf(a);
    const Proxy* pb = ProxyOf(b);
    if (pa && pb && pa->world && (pa->kind == Proxy::Kind::Trigger || pb->kind == Proxy::Kind::Trigger)) {
        // Bullet's own filter still decides first; a pair it refuses is dropped, not passed on to
        // the default callback.
        if (dispatcher.needsCollision(a, b)) {
            pa->world->FindTriggerOverlaps(*a, *pa, *b, *pb);
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Breaks a pair of objects down to pairs of single shapes, whichever side is a compound, and hands
// each to TestTriggerLeaves with its child indices.
void WorldCore::FindTriggerOverlaps(const btCollisionObject& a, const Proxy& pa, const btCollisionObject& b,
                                    const Proxy& pb) {
    const btCollisionShape& sa = *a.getCollisionShape();
    const btCollisionShape& sb = *b.getCollisionShape();
    // After this swap a compound on side a means that side b is one too. The swapped call has a
    // plain first shape, so it does not swap again.
    if (sa.isCompound() && !sb.isCompound()) {
        FindTriggerOverlaps(b, pb, a, pa);
        return;
    }
    const btTransform& ta = a.getWorldTransform();
    const btTransform& tb = b.getWorldTransform();
    if (!sb.isCompound()) {
        // Index -1 stands for no child: MemberAt then answers with the proxy's first member.
        TestTriggerLeaves(pa, sa, ta, -1, pb, sb, tb, -1);
        return;
    }
    const auto& cb = static_cast<const btCompoundShape&>(sb);
    // Tests one placed shape against the children of b whose bounds it meets. Child transforms are
    // relative to the compound, hence the product with tb.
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
    // For two compounds each child of a makes its own bounds query into b, so 3 children against
    // 20 cost 3 queries and the few exact tests they yield, not 60 exact tests.
    for (int i = 0; i < ca.getNumChildShapes(); ++i) {
        testAgainst(*ca.getChildShape(i), ta * ca.getChildTransform(i), i);
    }
}

void WorldCore::TestTriggerLeaves(const Proxy& pa, const btCollisionShape& sa, const btTransform& ta, int ia,
                                  const Proxy& pb, const btCollisionShape& sb, const btTransform& tb,
                                  int ib) {
    Collider* ca = pa.MemberAt(ia);
    Collider* cb = pb.MemberAt(ib);
    // The broadphase filter works on whole proxies, whose masks combine the layers of all members,
    // so each pair of colliders has to be checked again here.
    if (!ca || !cb || ca == cb || !MembersMayCollide(*ca, *cb)) {
        return;
    }
    // The same threshold as for solid contacts in CollectManifold. The hit is only recorded; no
    // component is called during the collision pass.
    if (ShapeDistance(sa, ta, sb, tb) <= _contactOffset) {
        _triggerHits.emplace_back(ca, cb);
    }
}

// Velocity of the object at a world point, as v + w x r with r taken from the centre of mass. For
// v = (1, 0, 0), w = (0, 2, 0) and r = (0, 0, 1) this is (3, 0, 0).
Vec3 WorldCore::StepVelocityAt(const Proxy& p, const btCollisionObject* o, const btVector3& at) {
    const auto* body = btRigidBody::upcast(o);
    // A plain collision object has no velocity and counts as standing still.
    if (!body) {
        return Vec3(0);
    }
    const btVector3 r = at - body->getCenterOfMassPosition();
    // For a simulated body the velocities kept on the Rigidbody are used, since those in Bullet
    // already contain the solver's impulses after a step. Kinematic bodies and riders take
    // Bullet's value below.
    if (p.kind == Proxy::Kind::Body && p.dynamic) {
        return p.body->_stepVelocity + glm::cross(p.body->_stepAngularVelocity, ToVec(r));
    }
    return ToVec(body->getVelocityInLocalPoint(r));
}

// Hands out a pooled Collision. The pool holds pointers, so those given out earlier stay valid
// when it grows. Only the contact list is emptied; the other fields keep their last values and the
// caller must set them.
Collision* WorldCore::TakeCollision() {
    if (_collisionsUsed == _collisionPool.size()) {
        _collisionPool.push_back(std::make_unique<Collision>());
    }
    Collision* c = _collisionPool[_collisionsUsed++].get();
    c->contacts.clear();
    return c;
}

// Marks the pair as touching in this step and returns true only if it was not known before. The
// mark matters for known pairs too: without it CollectEndedPairs would end them.
bool WorldCore::Began(const Collider& a, const Collider& b, bool trigger, uint64_t& key) {
    key = PairSet::Key(a._id, b._id);
    auto [it, inserted] = _pairs.try_emplace(key);
    it->second.seen = _stepCount;
    if (inserted) {
        // Kept with the pair because the exit event, made when the overlap is gone, still has to
        // know its kind.
        it->second.trigger = trigger;
    }
    return inserted;
}

void WorldCore::CollectContacts() {
    _events.clear();
    // Pooled collisions are taken back together with the events that point to them, so a Collision
    // passed to a handler is overwritten by later steps.
    _collisionsUsed = 0;
    uint64_t key = 0;
    // Triggers: the overlaps found in the step's collision pass.
    for (const auto& [ca, cb] : _triggerHits) {
        // The body check comes first, so a pair with no rigid body on either side is never entered
        // in _pairs and causes no exit either.
        if ((ca->_attached || cb->_attached) && Began(*ca, *cb, true, key)) {
            _events.push_back(PendingEvent{key, ca->_id, cb->_id, true, true});
        }
    }
    btCollisionDispatcher& dispatcher = _bt->dispatcher;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        CollectManifold(*dispatcher.getManifoldByIndexInternal(i));
    }
    // Must follow both passes above: a pair not yet marked with the current step count is taken as
    // ended.
    CollectEndedPairs();
    // A fixed order, whatever the order Bullet found the pairs in.
    std::sort(_events.begin(), _events.end(), [](const PendingEvent& x, const PendingEvent& y) {
        // Sorted by pair key; if one key had both kinds of event, the exit would go before the
        // enter.
        return x.key != y.key ? x.key < y.key : (!x.enter && y.enter);
    });
}

void WorldCore::CollectManifold(const btPersistentManifold& m) {
    const int points = m.getNumContacts();
    if (points == 0) {
        return;
    }
    const Proxy* pa = ProxyOf(m.getBody0());
    const Proxy* pb = ProxyOf(m.getBody1());
    if (!pa || !pb) {
        return;
    }
    int first = -1;
    for (int k = 0; k < points; ++k) {
        // Bullet keeps points whose shapes have moved slightly apart, so a manifold with points
        // need not be touching. With an offset of 0.01, distances 0.015 and 0.004 make the second
        // point the first that counts.
        if (m.getContactPoint(k).getDistance() <= _contactOffset) {
            first = k;
            break;
        }
    }
    if (first < 0) {
        return;
    }
    const btManifoldPoint& fp = m.getContactPoint(first);
    // The first touching point decides which two colliders the whole manifold is credited to.
    Collider* ca = pa->MemberAt(fp.m_index0);
    Collider* cb = pb->MemberAt(fp.m_index1);
    if (!ca || !cb || ca == cb) {
        return;
    }
    // Solid pairs only: trigger pairs make no manifolds.
    uint64_t key = 0;
    // Order matters: a pair without a simulated side is left unmarked, so it ends if it was
    // touching before. For a pair already known Began only renews the mark, and the contact data
    // below is built just once, when touching begins.
    if (!(pa->dynamic || pb->dynamic) || !Began(*ca, *cb, false, key)) {
        return;
    }
    PendingEvent e{key, ca->_id, cb->_id, true, false};
    // Both sides' view of the collision, built while the manifold is current.
    Collision* forA = TakeCollision();
    Collision* forB = TakeCollision();
    Vec3 impulse(0);
    for (int k = 0; k < points; ++k) {
        const btManifoldPoint& p = m.getContactPoint(k);
        if (p.getDistance() > _contactOffset) {
            continue;
        }
        const Vec3 pos = ToVec((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        // Bullet's normal points from B towards A, so side A gets it as it is and side B gets it
        // negated.
        const Vec3 n = ToVec(p.m_normalWorldOnB);
        forA->contacts.push_back({pos, n, p.getDistance(), ca, cb});
        forB->contacts.push_back({pos, -n, p.getDistance(), cb, ca});
        // Sums the normal impulses of the touching points as they act on A; friction is not
        // included.
        impulse += n * p.getAppliedImpulse();
    }
    const btVector3 at = (fp.getPositionWorldOnA() + fp.getPositionWorldOnB()) * 0.5f;
    const Vec3 va = StepVelocityAt(*pa, m.getBody0(), at);
    const Vec3 vb = StepVelocityAt(*pb, m.getBody1(), at);
    // Each side sees its own velocity minus the other's: A falling at (0, -3, 0) onto a resting B
    // gives (0, -3, 0) for A and (0, 3, 0) for B.
    forA->relativeVelocity = va - vb;
    forB->relativeVelocity = vb - va;
    forA->impulse = impulse;
    forB->impulse = -impulse;
    e.collisionA = forA;
    e.collisionB = forB;
    _events.push_back(e);
}

void WorldCore::CollectEndedPairs() {
    for (auto it = _pairs.begin(); it != _pairs.end();) {
        if (it->second.seen == _stepCount) {
            ++it;
            continue;
        }
        // The key holds one id in each half: 3 in the upper and 7 in the lower give a = 3 and b =
        // 7.
        const auto a = static_cast<uint32_t>(it->first >> 32);
        const auto b = static_cast<uint32_t>(it->first & 0xffffffffu);
        // If either collider is gone, the pair is forgotten without an exit event.
        if (_colliderById[a] && _colliderById[b]) {
            PendingEvent e{it->first, a, b, false, it->second.trigger};
            if (!e.trigger) {
                e.collisionA = TakeCollision();
                e.collisionB = TakeCollision();
                // An exit has no contacts to measure. The zeros are written out because a pooled
                // Collision still holds the values of its last use.
                e.collisionA->relativeVelocity = e.collisionB->relativeVelocity = Vec3(0);
                e.collisionA->impulse = e.collisionB->impulse = Vec3(0);
            }
            _events.push_back(e);
        }
        it = _pairs.erase(it);
    }
}

void WorldCore::Dispatch() {
    if (_events.empty()) {
        return;
    }
    // One list serves all events, so its storage is reused.
    std::vector<Ref<Component>> targets;
    for (const PendingEvent& e : _events) {
        // Looked up by id for each event, because a handler of an earlier event may have destroyed
        // the collider. The loop walks _events itself, so nothing a handler calls may change that
        // list.
        Ref<Collider> a(_colliderById[e.a]);
        Ref<Collider> b(_colliderById[e.b]);
        // A handler of the first side may destroy either collider.
        if (!a || !b) {
            continue;
        }
        DispatchSide(e, a, b, e.collisionA, targets);
        if (!a || !b) {
            continue;
        }
        DispatchSide(e, b, a, e.collisionB, targets);
    }
    _events.clear();
}

void WorldCore::DispatchSide(const PendingEvent& e, const Ref<Collider>& self, const Ref<Collider>& other,
                             Collision* collision, std::vector<Ref<Component>>& targets) {
    if (collision) {
        // Filled in at delivery, so that it shows the other collider's attachment as it is now.
        // Without a body the collider's own object stands in.
        Rigidbody* otherBody = other->_attached;
        collision->collider = other.Get();
        collision->rigidbody = otherBody;
        collision->gameObject = otherBody ? &otherBody->gameObject() : &other->gameObject();
        collision->transform = &collision->gameObject->transform();
    }
    // The components of the collider's object, and for a solid collider those of its body's.
    targets.clear();
    GameObject& own = self->gameObject();
    for (size_t i = 0; i < own.ComponentCount(); ++i) {
        // Collected as references before any call, because handlers may add or destroy components
        // while the list is being worked through.
        targets.emplace_back(own.ComponentAt(i));
    }
    // Skipped when the body sits on the collider's own object, whose components would otherwise be
    // called twice.
    if (!e.trigger && self->_attached && &self->_attached->gameObject() != &own) {
        GameObject& bodyObject = self->_attached->gameObject();
        for (size_t i = 0; i < bodyObject.ComponentCount(); ++i) {
            targets.emplace_back(bodyObject.ComponentAt(i));
        }
    }
    for (auto& ref : targets) {
        Component* target = ref.Get();
        // An earlier handler may have destroyed this component or deactivated its object.
        if (!target || !target->gameObject().ActiveInHierarchy()) {
            continue;
        }
        // A handler may have destroyed the other side already.
        Collider* otherNow = other.Get();
        if (!otherNow) {
            break;
        }
        // Guarded call by call, so a standard exception from one component is logged and the
        // remaining ones still get the event.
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

} // namespace platform::detail
