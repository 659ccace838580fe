// Components joining and leaving the world, and the changes they mark for the next sync.
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/Proxy.h"
#include "platform/physics/detail/WorldCore.h"
#include "platform/scene/GameObject.h"

#include <algorithm>

namespace platform::detail {

uint32_t WorldCore::EnsureId(Collider& c) {
    if (c._id == 0) {
        // Ids follow the order in which colliders are first seen, the same in every replay.
        c._id = _nextColliderId++;
        _colliderById.push_back(nullptr);
    }
    return c._id;
}

void WorldCore::Register(Collider& c) {
    if (c._registered) {
        return;
    }
    EnsureId(c);
    c._registered = true;
    _colliderById[c._id] = &c;
    c._listIndex = static_cast<int>(_colliders.size());
    _colliders.push_back(&c);
    c._layer = c.gameObject().Layer();
    c.transform().AddObserver();
    MarkDirty(c);
}

void WorldCore::Unregister(Collider& c) {
    if (!c._registered) {
        return;
    }
    Detach(c);
    const auto i = static_cast<size_t>(c._listIndex);
    _colliders[i] = _colliders.back();
    _colliders[i]->_listIndex = static_cast<int>(i);
    _colliders.pop_back();
    Unobserve(c, false);
    c._listIndex = -1;
    _colliderById[c._id] = nullptr;
    c._registered = false;
    c._attached = nullptr;
    c._shape.reset();
}

void WorldCore::MarkDirty(Collider& c) {
    if (c._registered && !c._dirty) {
        c._dirty = true;
        _dirtyColliders.emplace_back(&c);
        _structureDirty = true;
    }
}

void WorldCore::MarkDirty(Rigidbody& rb) {
    if (rb._registered && !rb._dirty) {
        rb._dirty = true;
        _dirtyBodies.emplace_back(&rb);
        _structureDirty = true;
    }
}

void WorldCore::MarkDirty(ConfigurableJoint& j) {
    if (j._registered && !j._dirty) {
        j._dirty = true;
        _dirtyJoints.emplace_back(&j);
        _structureDirty = true;
    }
}

void WorldCore::MarkSubtreeDirty(Transform& root) {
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

void WorldCore::Register(Rigidbody& rb) {
    if (rb._registered) {
        return;
    }
    rb._registered = true;
    rb._listIndex = static_cast<int>(_bodies.size());
    _bodies.push_back(&rb);
    if (!rb._proxy) {
        auto p = std::make_unique<Proxy>();
        p->kind = Proxy::Kind::Body;
        p->world = this;
        p->body = &rb;
        p->hasRigidbody = true;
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

void WorldCore::Unregister(Rigidbody& rb) {
    if (!rb._registered) {
        return;
    }
    RemoveJointConstraints(rb);
    ReleaseRiderGroups(rb);
    // Its colliders (solid and trigger) and the bodies below find a new home at the next sync.
    std::vector<Collider*> below;
    rb.gameObject().GetComponentsInChildren(below, true);
    for (Collider* c : below) {
        if (c->_attached == &rb) {
            Detach(*c);
            c->_attached = nullptr;
        }
    }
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
    rb._registered = false;
    MarkSubtreeDirty(rb.transform());
    _structureDirty = true;
}

void WorldCore::Register(ConfigurableJoint& j) {
    if (j._registered) {
        return;
    }
    j._registered = true;
    j._listIndex = static_cast<int>(_joints.size());
    _joints.push_back(&j);
    MarkDirty(j);
}

void WorldCore::Unregister(ConfigurableJoint& j) {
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

void WorldCore::RemoveJointConstraints(Rigidbody& rb) {
    for (ConfigurableJoint* j : std::vector<ConfigurableJoint*>(rb._joints)) {
        j->RemoveConstraint();
        MarkDirty(*j);
    }
}

void WorldCore::ListRemove(std::vector<Rigidbody*>& list, Rigidbody& rb) {
    auto it = std::find(list.begin(), list.end(), &rb);
    if (it != list.end()) {
        list.erase(it);
    }
}

void WorldCore::RecordChain(Collider& c, const Transform* owner) {
    Transform& self = c.transform();
    c._member = &self != owner;
    if (!c._member) {
        return; // on the owner itself: only its centre places it
    }
    for (Transform* t = self.Parent(); t && t != owner; t = t->Parent()) {
        t->AddObserver();
        c._chain.push_back(t);
        _chainUsers[t].push_back(&c);
    }
}

void WorldCore::Unobserve(Collider& c, bool keepOwn) {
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

void WorldCore::OnPlacement(Transform& t, int change) {
    if (_writingPoses) {
        return; // the simulation's own writes, not moves to react to
    }
    if (PhysicsWorld* world = PhysicsWorld::Existing()) {
        world->Core().PlacementChanged(t, change);
    }
}

void WorldCore::PlacementChanged(Transform& t, int change) {
    using Change = Transform::PlacementChange;
    const auto kind = static_cast<Change>(change);
    // Colliders on the object itself.
    GameObject& o = t.gameObject();
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        auto* c = detail::ComponentAs<Collider>(o.ComponentAt(i));
        if (!c || !c->_registered) {
            continue;
        }
        if (kind != Change::Local || c->_member) {
            MarkDirty(*c);
        }
        if (kind == Change::Parent) {
            // The links above may be destroyed before the next sync: let go of them now.
            Unobserve(*c, true);
            if (c->_attached) {
                MarkDirty(*c->_attached);
            }
        }
    }
    if (kind == Change::Parent) {
        if (auto* rb = o.GetComponent<Rigidbody>()) {
            MarkDirty(*rb);
        }
    }
    // Colliders placed through this transform.
    if (kind != Change::Layer) {
        auto it = _chainUsers.find(&t);
        if (it != _chainUsers.end()) {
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

} // namespace platform::detail
