// Which pairs may meet: the layer matrix, the ignore table and the filters Bullet asks.
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/Proxy.h"
#include "platform/physics/detail/WorldCore.h"

#include <algorithm>

namespace platform::detail {

// Decides which pairs of colliders may meet, first for whole objects and then for their parts. The
// broadphase asks the Filter about two proxies, and ProxiesMayCollide rejects them by cheap
// summaries before it walks their members; the parts of compounds go through ChildPairCallback.
// Both routes end in MembersMayCollide, so they follow the same layer and ignore rules. The
// setters edit the matrix or the ignore table and then queue the proxies concerned, because pairs
// the broadphase already holds are filtered again only at the next sync.
void WorldCore::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::Error("Physics: layer numbers must be between 0 and 31");
        return;
    }
    const uint32_t a = 1u << layer1, b = 1u << layer2;
    if (ignore) {
        // Both rows are written so that the answer is the same in either order: for layers 3 and
        // 5, row 3 changes bit 5 and row 5 changes bit 3.
        _layerMatrix[size_t(layer1)] &= ~b;
        _layerMatrix[size_t(layer2)] &= ~a;
    } else {
        _layerMatrix[size_t(layer1)] |= b;
        _layerMatrix[size_t(layer2)] |= a;
    }
    // Every filter summary depends on the matrix.
    for (Collider* c : _colliders) {
        // A proxy with several members comes up once for each of them; the summary comes out the
        // same and refreshQueued keeps it in the queue once.
        if (c->_proxy) {
            UpdateProxyFilter(*c->_proxy);
            QueueRefresh(*c->_proxy);
        }
    }
}

void WorldCore::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) {
        return;
    }
    // Ids are given out here if need be, so a pair can be ignored before either collider is
    // registered.
    const uint64_t key = PairSet::Key(EnsureId(a), EnsureId(b));
    ++_ignoreVersion;
    if (ignore) {
        _ignored.Insert(key);
        // PairIgnored looks at _ignored first, so the exception is no longer needed; dropping it
        // lets _unignored become empty again, which the shortcut in ProxiesMayCollide depends on.
        _unignored.Erase(key);
    } else {
        _ignored.Erase(key);
        for (uint32_t g : a._ignoreGroups) {
            if (std::find(b._ignoreGroups.begin(), b._ignoreGroups.end(), g) != b._ignoreGroups.end()) {
                // Erasing the single pair is not enough while a group still joins the two. One
                // exception outweighs every group they share, hence the break.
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

bool WorldCore::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    if (a._id == 0 || b._id == 0) {
        return false;
    }
    return PairIgnored(a, b);
}

// Costs one group entry per collider instead of one table entry per pair: 10 colliders take 10
// entries, not 45. Null entries are skipped.
void WorldCore::IgnoreCollisionsAmong(const std::vector<Collider*>& colliders) {
    const uint32_t group = _nextIgnoreGroup++;
    ++_ignoreVersion;
    for (Collider* c : colliders) {
        if (!c) {
            continue;
        }
        EnsureId(*c);
        // The group number is new, so finding it here means the collider is listed twice.
        if (std::find(c->_ignoreGroups.begin(), c->_ignoreGroups.end(), group) == c->_ignoreGroups.end()) {
            c->_ignoreGroups.push_back(group);
        }
        if (c->_proxy) {
            QueueRefresh(*c->_proxy);
        }
    }
    // An older exception would outweigh the new group as well, so those among these colliders are
    // removed.
    if (_unignored.Size() > 0) {
        for (size_t i = 0; i < colliders.size(); ++i) {
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                if (colliders[i] && colliders[j]) {
                    _unignored.Erase(PairSet::Key(colliders[i]->_id, colliders[j]->_id));
                }
            }
        }
    }
}

bool WorldCore::ProxiesMayCollide(const Proxy& a, const Proxy& b) const {
    if (&a == &b || a.members.empty() || b.members.empty()) {
        return false;
    }
    // A trigger pair needs a rigidbody on at least one side, moving or not; a solid pair needs a
    // dynamic side, so static and kinematic objects pass through each other.
    if (a.kind == Proxy::Kind::Trigger || b.kind == Proxy::Kind::Trigger) {
        if (!a.hasRigidbody && !b.hasRigidbody) {
            return false;
        }
    } else if (!a.dynamic && !b.dynamic) {
        return false;
    }
    // The masks are unions over the members, so passing only means that some pair might meet.
    if (!(a.collidesWith & b.layerSet)) {
        return false;
    }
    // Every member of one shares an ignore group with every member of the other (a body and
    // the pieces riding on it): nothing can meet. The broadphase asks this every step for every
    // overlapping pair, so it must not walk the members.
    if (_unignored.Size() == 0) {
        // Holds only while there are no exceptions: a pair taken back out of the shared group
        // could still meet, and only the member walk would find it.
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

// Intersects the members' group lists, so {1,4}, {4} and {2,4} give {4}. The result is cached in
// the proxy and rebuilt when its membersVersion or the world's _ignoreVersion has moved on; code
// that changes either input must raise the matching version.
const std::vector<uint32_t>& WorldCore::CommonGroups(const Proxy& cp) const {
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

bool WorldCore::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const Proxy* a = ProxyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const Proxy* b = ProxyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    // An object without a proxy falls back to Bullet's group and mask test, in which both sides
    // must agree.
    if (!a || !b) {
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    }
    return world.ProxiesMayCollide(*a, *b);
}

bool WorldCore::ChildPairCallback(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = static_cast<const Collider*>(s0->getUserPointer());
    const auto* b = static_cast<const Collider*>(s1->getUserPointer());
    // Without two colliders of one world there are no rules to apply, so the pair is let through.
    if (!a || !b || !a->_world || a->_world != b->_world) {
        return true;
    }
    return a->_world->Core().MembersMayCollide(*a, *b);
}

// Must run again whenever the members, their layers or the matrix change. Members on layers 1 and
// 2 give a layerSet of 6, and collidesWith joins matrix rows 1 and 2.
void WorldCore::UpdateProxyFilter(Proxy& p) {
    p.layerSet = 0;
    p.collidesWith = 0;
    for (const Collider* c : p.members) {
        p.layerSet |= 1u << (c->_layer & 31);
        p.collidesWith |= _layerMatrix[size_t(c->_layer & 31)];
    }
}

void WorldCore::QueueRefresh(Proxy& p) {
    if (!p.refreshQueued) {
        p.refreshQueued = true;
        _refresh.push_back(&p);
        _structureDirty = true;
    }
}

} // namespace platform::detail
