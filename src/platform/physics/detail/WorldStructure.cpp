// Applying the marked changes: which proxy each collider lives in, compound members, the shapes
// of riding pieces, and the objects in the Bullet world.
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/Proxy.h"
#include "platform/physics/detail/WorldCore.h"
#include "platform/scene/GameObject.h"

#include <algorithm>

namespace platform::detail {

// Within a pass the order is fixed: bodies first, because their carrier decides which proxy a
// collider joins; colliders next; bodies to rebuild last, once their collider lists are right.
// Joints follow after the passes, when the bodies have been dealt with. If marks are still left
// after four passes, the last line keeps _structureDirty set so that a later call carries on.
void WorldCore::ApplyStructure() {
    // Several passes: a change may mark more things dirty (a body becoming a rider re-homes its
    // colliders).
    for (int pass = 0; pass < 4 && _structureDirty; ++pass) {
        _structureDirty = false;
        std::vector<Rigidbody*> rebuild = ApplyBodyChanges();
        ApplyColliderChanges();
        TakeBodiesToRebuild(rebuild);
        for (Rigidbody* rb : rebuild) {
            if (rb->_registered && !rb->_carrier) {
                RebuildBody(*rb);
            }
        }
        if (!_dirtyBodies.empty() || !_dirtyColliders.empty()) {
            _structureDirty = true;
        }
    }
    ApplyJointChanges();
    RefreshQueuedPairs();
    UpdateSolverIterations();
    _structureDirty = !_dirtyBodies.empty() || !_dirtyColliders.empty() || !_dirtyJoints.empty();
}

// Settles the carrier and the list of each marked body and returns those that need a shape of
// their own. Riders are left out, since their colliders live in the carrier's groups.
std::vector<Rigidbody*> WorldCore::ApplyBodyChanges() {
    std::vector<Rigidbody*> rebuild;
    std::vector<Ref<Rigidbody>> bodies;
    // Swapping empties the member list first, so marks made during the loop collect in a fresh
    // list for TakeBodiesToRebuild or the next pass.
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
        // Only kinematic bodies ride. One that turned dynamic gets no carrier here and so leaves
        // the one it had.
        Rigidbody* carrier = rb->_isKinematic ? FindCarrier(*rb) : nullptr;
        if (carrier != rb->_carrier) {
            // The copy is needed because Detach erases the collider from rb->_colliders.
            for (Collider* c : std::vector<Collider*>(rb->_colliders)) {
                Detach(*c);
                MarkDirty(*c);
            }
            // A body that starts riding is taken out of the Bullet world below, so its constraints
            // go first. One that only changes carriers was already out.
            if (!rb->_carrier && carrier) {
                RemoveJointConstraints(*rb);
            }
            rb->_carrier = carrier;
        }
        // Removed from both lists, since the body may have switched kind; it is then added at most
        // once, so repeated marks make no duplicates.
        ListRemove(_dynamic, *rb);
        ListRemove(_kinematic, *rb);
        if (rb->_carrier) {
            RemoveObject(*rb->_proxy);
        } else {
            (rb->_isKinematic ? _kinematic : _dynamic).push_back(rb);
            rebuild.push_back(rb);
        }
    }
    return rebuild;
}

void WorldCore::ApplyColliderChanges() {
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
}

// Moves bodies marked during ApplyColliderChanges into this pass's rebuild list. A body without an
// object, or in neither list, has not been through ApplyBodyChanges yet, so it stays marked for
// the next pass.
void WorldCore::TakeBodiesToRebuild(std::vector<Rigidbody*>& rebuild) {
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
            // A body may already be listed by ApplyBodyChanges; the search keeps it from being
            // rebuilt twice.
            if (std::find(rebuild.begin(), rebuild.end(), rb) == rebuild.end()) {
                rebuild.push_back(rb);
            }
            rb->_dirty = false;
            return true;
        }
        return false;
    });
}

void WorldCore::ApplyJointChanges() {
    std::vector<Ref<ConfigurableJoint>> joints;
    // A joint marked again while this loop runs lands in the emptied member list, and the last
    // line of ApplyStructure then keeps the structure dirty.
    joints.swap(_dirtyJoints);
    for (auto& ref : joints) {
        ConfigurableJoint* j = ref.Get();
        if (!j) {
            continue;
        }
        j->_dirty = false;
        if (j->_registered) {
            j->Rebuild();
        }
    }
}

// Has Bullet renew the broadphase entry of queued objects, so their overlapping pairs are formed
// again. The raw pointers stay valid because RemoveObject takes a proxy out of the queue before
// the proxy goes.
void WorldCore::RefreshQueuedPairs() {
    if (_refresh.empty()) {
        return;
    }
    std::vector<Proxy*> refresh;
    refresh.swap(_refresh);
    for (Proxy* p : refresh) {
        p->refreshQueued = false;
        if (p->inWorld) {
            _bt->world.refreshBroadphaseProxy(p->object.get());
        }
    }
}

// Finds the nearest registered body, starting with the collider's own object. An unregistered one
// does not end the search.
Rigidbody* WorldCore::FindAttachedBody(const Collider& c) const {
    for (GameObject* o = &c.gameObject(); o; o = o->Parent()) {
        if (Rigidbody* rb = o->GetComponent<Rigidbody>(); rb && rb->_registered) {
            return rb;
        }
    }
    return nullptr;
}

// The search starts at the parent, so a body is never its own carrier. With kinematic C under
// kinematic B under dynamic A, the search from C meets B, asks for B's carrier and returns A.
// Without A, B itself carries C.
Rigidbody* WorldCore::FindCarrier(const Rigidbody& rb) const {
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

void WorldCore::AddObject(Proxy& p) {
    if (p.inWorld) {
        return;
    }
    // upcast gives null for a plain collision object. Rigid bodies must take the other call, or
    // Bullet would not simulate them as bodies.
    if (auto* body = btRigidBody::upcast(p.object.get())) {
        _bt->world.addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    } else {
        _bt->world.addCollisionObject(p.object.get(), btBroadphaseProxy::DefaultFilter,
                                      btBroadphaseProxy::AllFilter);
    }
    p.inWorld = true;
}

void WorldCore::RemoveObject(Proxy& p) {
    // Done even for an object outside the world, since RefreshQueuedPairs would otherwise follow a
    // pointer to a proxy that may be gone.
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

// Undoes the placement made by Assign. A proxy of the collider's own is destroyed; a shared one
// only loses this member. Calling it on a collider without a proxy does nothing.
void WorldCore::Detach(Collider& c) {
    if (!c._proxy) {
        return;
    }
    Proxy& p = *c._proxy;
    if (&p == c._ownProxy.get()) {
        // The world and _loose hold raw pointers, so both must let go before the proxy is freed.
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

// Places a collider from scratch. Detach has to come first, because the old object or compound
// still points at the shape that is replaced below.
void WorldCore::Assign(Collider& c) {
    Detach(c);
    c._layer = c.gameObject().Layer();
    Unobserve(c, true);
    // The shape is rebuilt every time: sizes or scale may have changed.
    c._shapeScale = c.transform().LossyScale();
    c._shape = c.BuildShape(c._shapeScale);
    c._shape->setUserPointer(&c);

    Rigidbody* rb = FindAttachedBody(c);
    c._attached = rb;
    // A trigger keeps its own object even when it belongs to a body. It remembers that body in
    // _attached but does not join the body's collider list.
    if (c._isTrigger || !rb) {
        AssignOwnObject(c, rb);
        return;
    }
    rb->_colliders.push_back(&c);
    if (rb->_carrier) {
        Rigidbody& carrier = *rb->_carrier;
        Proxy& group = RiderGroup(carrier, c._layer);
        // Friction and bounciness belong to the whole Bullet object, so the first member of an
        // empty group sets them and later members share them.
        if (group.members.empty()) {
            group.object->setFriction(c._friction);
            group.object->setRestitution(c._bounciness);
        }
        AddMember(group, c);
        RecordChain(c, &carrier.transform());
    } else {
        // The body's shape is rebuilt from its collider list.
        c._proxy = rb->_proxy.get();
        RecordChain(c, &rb->transform());
        MarkDirty(*rb);
    }
}

// Gives the collider a proxy in which it is the sole member, which PushTransforms relies on when
// it reads members.front().
void WorldCore::AssignOwnObject(Collider& c, Rigidbody* rb) {
    auto p = std::make_unique<Proxy>();
    p->world = this;
    p->kind = c._isTrigger ? Proxy::Kind::Trigger : Proxy::Kind::Static;
    p->hasRigidbody = rb != nullptr;
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(c._shape.get());
    // A trigger reports overlaps without pushing anything and is kept active. A static collider is
    // put to sleep, so PushTransforms has to refresh its bounds itself when it moves.
    if (c._isTrigger) {
        o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->setActivationState(DISABLE_DEACTIVATION);
    } else {
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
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
    // Taken together with the pose, so PushTransforms leaves the object alone until the transform
    // changes again.
    c._stamp = c.transform().ChangeStamp();
    AddObject(*p);
    // The raw pointers are handed out before the move on the next line empties p; the Proxy itself
    // stays at the same address.
    _loose.push_back(p.get());
    c._ownProxy = std::move(p);
}

// Appends the collider so that its _childIndex equals both its slot in members and its child
// number in the compound; RemoveMember depends on that match.
void WorldCore::AddMember(Proxy& p, Collider& c) {
    ++p.membersVersion;
    c._proxy = &p;
    c._childIndex = static_cast<int>(p.members.size());
    p.members.push_back(&c);
    if (p.compound) {
        SetChildTransform(p, c);
        if (p.inWorld) {
            _bt->world.updateSingleAabb(p.object.get());
        }
    }
    // The mask keeps the shift within 0 to 31, so layer 33 would share bit 1 with layer 1. Adding
    // a member only sets bits; after a removal the filter goes through UpdateProxyFilter.
    const uint32_t bit = 1u << (c._layer & 31);
    p.layerSet |= bit;
    p.collidesWith |= _layerMatrix[size_t(c._layer & 31)];
}

// Turns the collider's world pose into one relative to the owner. With an unrotated owner at
// (10,0,0) and a collider at (12,1,0), local is (2,1,0). For a body with its center of mass at
// (0,1,0) it becomes (2,0,0), because the body's origin lies there; rider groups sit at the
// transform itself and need no shift.
void WorldCore::SetChildTransform(Proxy& p, Collider& c) {
    // Child placement relative to the owner's transform (position and rotation, no scale).
    const Transform& owner = p.body->transform();
    Vec3 cp, cs;
    Quat cq;
    c.WorldFrame(cp, cq, cs);
    const Quat inv = glm::inverse(owner.Rotation());
    Vec3 local = inv * (cp - owner.Position());
    if (p.kind == Proxy::Kind::Body) {
        local -= p.body->_centerOfMass;
    }
    const btTransform t = ToBt(local, inv * cq);
    // An index below the child count means the shape is already in the compound and only moves;
    // otherwise it is appended and gets the next number.
    if (c._childIndex < p.compound->getNumChildShapes()) {
        p.compound->updateChildTransform(c._childIndex, t, true);
    } else {
        p.compound->addChildShape(t, c._shape.get());
    }
}

// Takes a member out while keeping members and compound children aligned. Removing index 1 from a,
// b, c, d leaves a, d, c, and d's _childIndex becomes 1.
void WorldCore::RemoveMember(Proxy& p, Collider& c) {
    ++p.membersVersion;
    const int idx = c._childIndex;
    // The index does not lead to this collider, for instance when it was assigned to a body but
    // not yet placed by a rebuild, so it is looked up by address.
    if (idx < 0 || idx >= static_cast<int>(p.members.size()) || p.members[size_t(idx)] != &c) {
        std::erase(p.members, &c);
    } else if (p.compound && idx < p.compound->getNumChildShapes()) {
        // Bullet moves the last child into the hole; keep the index map in step.
        p.compound->removeChildShapeByIndex(idx);
        p.members[size_t(idx)] = p.members.back();
        p.members.pop_back();
        // When the removed member was the last one, nothing moved into its slot and no index needs
        // changing.
        if (idx < static_cast<int>(p.members.size())) {
            p.members[size_t(idx)]->_childIndex = idx;
        }
    } else {
        // Without a compound child to match, the order is kept and the later members each move
        // down by one.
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
    UpdateProxyFilter(p);
}

// Returns the carrier's group for one layer, creating it on first use. Groups are split by layer
// so that each Bullet object stands for a single layer. The reference stays valid when
// _riderGroups grows, because the vector holds pointers.
Proxy& WorldCore::RiderGroup(Rigidbody& carrier, int layer) {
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
    // The first argument gives the compound a bounding tree over its children, so a test need not
    // visit them all; 64 is initial room, not a limit.
    p->compound = std::make_unique<btCompoundShape>(true, 64);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, p->compound.get(), btVector3(0, 0, 0));
    auto body = std::make_unique<btRigidBody>(info);
    // Massless and kinematic: forces do not move the group. PushTransforms places it whenever the
    // carrier's stamp changes.
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setActivationState(DISABLE_DEACTIVATION);
    const Transform& t = carrier.transform();
    const btTransform pose = ToBt(t.Position(), t.Rotation());
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    body->setUserPointer(p.get());
    p->object = std::move(body);
    AddObject(*p);
    carrier._riderGroups.push_back(std::move(p));
    carrier._carrierStamp = t.ChangeStamp();
    if (std::find(_carriers.begin(), _carriers.end(), &carrier) == _carriers.end()) {
        _carriers.push_back(&carrier);
    }
    ++_riderGroupCount;
    return *carrier._riderGroups.back();
}

// Empties the groups by hand, because Detach would alter the member list being walked. Colliders
// and their bodies are marked dirty, so ApplyStructure finds them a new home.
void WorldCore::ReleaseRiderGroups(Rigidbody& carrier) {
    for (auto& g : carrier._riderGroups) {
        for (Collider* c : g->members) {
            c->_proxy = nullptr;
            c->_childIndex = -1;
            MarkDirty(*c);
            if (c->_attached) {
                std::erase(c->_attached->_colliders, c);
                MarkDirty(*c->_attached);
            }
        }
        g->members.clear();
        ++g->membersVersion;
        // The world must drop the object before clearing _riderGroups destroys it.
        RemoveObject(*g);
        --_riderGroupCount;
    }
    carrier._riderGroups.clear();
    std::erase(_carriers, &carrier);
}

// The world has one iteration count, so the most demanding dynamic body sets it: bodies asking for
// 4 and 10 give 10. It never falls below 1, and is 6 when there are no dynamic bodies.
// IterationsFor scales this value for short steps.
void WorldCore::UpdateSolverIterations() {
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

} // namespace platform::detail
