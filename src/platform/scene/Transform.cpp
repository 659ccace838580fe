/*
 * Stores local placement and derives world placement from it on demand. A setter writes local
 * values, marks this transform and its rebuilt descendants dirty, and then tells the hook if
 * anyone observes; the next world read rebuilds the parent chain from the top down. Two flags keep
 * this cheap and must stay in step: a clean transform has a clean parent, and a parent with a
 * clean child has _childClean set. Hierarchy calls work on the owner's child list, or on the
 * scene's root list when there is no parent.
 */
#include "platform/scene/Transform.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

#include <algorithm>

namespace platform {

namespace {
Transform::PlacementHook g_placementHook = nullptr;
} // namespace

void Transform::SetPlacementHook(PlacementHook hook) {
    g_placementHook = hook;
}

void Transform::NotifyPlacement(PlacementChange change) {
    if (g_placementHook) {
        g_placementHook(*this, change);
    }
}

void Transform::MarkDirty() {
    // A clean transform never has a dirty parent, so a dirty one has only dirty descendants; and
    // children need a visit only when one of them has been rebuilt since the last visit (a
    // voxel nobody reads stays dirty while its bone moves every step).
    if (_dirty) {
        return;
    }
    _dirty = true;
    MarkChildrenDirty();
}

void Transform::MarkChildrenDirty() {
    if (!_childClean) {
        return;
    }
    // Cleared before the visit; a child sets it again when it next rebuilds its world values.
    _childClean = false;
    for (const auto& child : _owner->_children) {
        child->_transform.MarkDirty();
    }
}

void Transform::RecomputeNow() const {
    const Mat4 local = math::TRS(_localPosition, _localRotation, _localScale);
    // Only an equal, positive scale counts as even. A mirrored one such as (-1, -1, -1) takes the
    // matrix path.
    const bool even = _localScale.x == _localScale.y && _localScale.y == _localScale.z && _localScale.x > 0;
    if (const GameObject* p = _owner->_parent) {
        const Transform& pt = p->_transform;
        // Reading the parent's matrix first also refreshes its rotation and even scale, which the
        // next lines take directly from its fields.
        _world = pt.LocalToWorldMatrix() * local;
        _worldRotation = glm::normalize(pt._worldRotation * _localRotation);
        // A parent value of 0 carries down, so one uneven level turns the shortcut off for
        // everything below it. Parent 2 with local 0.5 gives 1.
        _worldEvenScale = even ? pt._worldEvenScale * _localScale.x : 0;
        // Without this flag a later move of the parent would skip this child and leave its cached
        // world values stale.
        pt._childClean = true;
    } else {
        _world = local;
        _worldRotation = _localRotation;
        _worldEvenScale = even ? _localScale.x : 0;
    }
    _dirty = false;
    ++_stamp;
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    Recompute();
    if (_worldEvenScale > 0) {
        // For a unit quaternion the conjugate is the inverse. With the origin at (10, 0, 0), no
        // rotation and scale 2, the world point (14, 0, 0) becomes (2, 0, 0).
        return glm::conjugate(_worldRotation) * (p - Vec3(_world[3])) / _worldEvenScale;
    }
    return Vec3(WorldToLocalMatrix() * Vec4(p, 1));
}

void Transform::SetLocalPosition(const Vec3& p) {
    _localPosition = p;
    MarkDirty();
    if (_observers) {
        NotifyPlacement(PlacementChange::Local);
    }
}

void Transform::SetLocalRotation(const Quat& q) {
    // Kept at unit length because other code here uses the conjugate as the inverse.
    _localRotation = glm::normalize(q);
    MarkDirty();
    if (_observers) {
        NotifyPlacement(PlacementChange::Local);
    }
}

void Transform::SetLocalScale(const Vec3& s) {
    _localScale = s;
    MarkDirty();
    if (_observers) {
        NotifyPlacement(PlacementChange::Local);
    }
}

void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    _localPosition = p;
    _localRotation = glm::normalize(q);
    MarkDirty();
    if (_observers) {
        NotifyPlacement(PlacementChange::Local);
    }
}

void Transform::SetPosition(const Vec3& p) {
    if (const GameObject* parent = _owner->_parent) {
        SetLocalPosition(parent->_transform.InverseTransformPoint(p));
    } else {
        SetLocalPosition(p);
    }
}

void Transform::SetRotation(const Quat& q) {
    if (const GameObject* parent = _owner->_parent) {
        // World rotation is parent times local, so the parent's inverse goes on the left.
        SetLocalRotation(glm::inverse(parent->_transform.Rotation()) * q);
    } else {
        SetLocalRotation(q);
    }
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    const GameObject* parent = _owner->_parent;
    if (!parent) {
        SetLocalPositionAndRotation(p, q);
        return;
    }
    const Transform& pt = parent->_transform;
    // The parent's cached fields are read directly below, so they must be fresh.
    pt.Recompute();
    const bool even = _localScale.x == _localScale.y && _localScale.y == _localScale.z && _localScale.x > 0;
    if (pt._worldEvenScale <= 0 || !even) {
        SetLocalPositionAndRotation(pt.InverseTransformPoint(p), glm::inverse(pt._worldRotation) * q);
        return;
    }
    // Under an evenly scaled parent the world placement is exactly the one given: it is kept as
    // the cached world values instead of being rebuilt from the local ones at the next read
    // (physics writes every simulated body this way each step).
    const Quat toLocal = glm::conjugate(pt._worldRotation);
    _localPosition = toLocal * (p - Vec3(pt._world[3])) / pt._worldEvenScale;
    _localRotation = glm::normalize(toLocal * q);
    _worldRotation = glm::normalize(q);
    _worldEvenScale = pt._worldEvenScale * _localScale.x;
    _world = math::TRS(p, _worldRotation, Vec3(_worldEvenScale));
    // Does the bookkeeping of RecomputeNow by hand: clean, stamped, and announced to the parent so
    // its next change reaches this transform.
    _dirty = false;
    ++_stamp;
    pt._childClean = true;
    // Only the children are marked; MarkDirty would also discard the world values just stored.
    MarkChildrenDirty();
    if (_observers) {
        NotifyPlacement(PlacementChange::Local);
    }
}

Vec3 Transform::LossyScale() const {
    const Mat4& m = LocalToWorldMatrix();
    // Column lengths are never negative, so a mirrored axis reads as positive.
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Transform::Translate(const Vec3& delta, Space relativeTo) {
    if (relativeTo == Space::Self) {
        // The delta is turned by the world rotation but not scaled: (0, 0, 1) moves one world unit
        // forward at any scale.
        SetPosition(Position() + TransformDirection(delta));
    } else {
        SetPosition(Position() + delta);
    }
}

void Transform::Rotate(const Vec3& eulerDegrees, Space relativeTo) {
    const Quat r = math::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the transform's own axes, on the left about the
        // world axes.
        SetLocalRotation(_localRotation * r);
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    const Vec3 d = worldPoint - Position();
    // A target at almost the same position gives no direction, so the rotation stays as it is.
    if (math::SqrMagnitude(d) < math::Epsilon) {
        return;
    }
    SetRotation(math::LookRotation(d, worldUp));
}

Transform* Transform::Parent() const {
    return _owner->_parent ? &_owner->_parent->_transform : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* newParent = parent ? parent->_owner : nullptr;
    if (newParent == _owner->_parent) {
        return;
    }
    // The walk starts at the new parent itself, so parenting an object to itself is refused too.
    for (const GameObject* p = newParent; p; p = p->_parent) {
        if (p == _owner) {
            return; // cannot move under its own descendant
        }
    }
    // Taken before detaching, while the old parent chain still defines the world placement.
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();

    std::unique_ptr<GameObject> self = _owner->DetachFromParent();
    if (!self) {
        return;
    }
    if (_owner->_countedInHierarchy) {
        GameObject::HierarchyChanged();
    }
    if (newParent) {
        _owner->_parent = newParent;
        if (newParent->_scene != _owner->_scene) {
            _owner->SetSceneRecursive(newParent->_scene);
        }
        newParent->_children.push_back(std::move(self));
    } else {
        Scene* scene = _owner->_scene ? _owner->_scene : &Engine::Current()->Scenes().Active();
        _owner->_parent = nullptr;
        scene->_roots.push_back(std::move(self));
    }
    if (worldPositionStays) {
        Vec3 s = worldScale;
        if (newParent) {
            const Vec3 ps = newParent->_transform.LossyScale();
            // World scale 2 under a parent of scale 4 becomes local 0.5. An axis the parent
            // flattens to 0 gets 0 instead of a division by zero.
            s = Vec3(ps.x != 0 ? s.x / ps.x : 0, ps.y != 0 ? s.y / ps.y : 0, ps.z != 0 ? s.z / ps.z : 0);
        }
        // The scale must be in place first, because SetPositionAndRotation uses it to choose its
        // path and to build the world matrix.
        _localScale = s;
        MarkDirty();
        SetPositionAndRotation(worldPos, worldRot);
    } else {
        MarkDirty();
    }
    const bool parentActive = newParent ? newParent->_activeInHierarchy : true;
    _owner->SetHierarchyActive(parentActive && _owner->_activeSelf);
    if (_observers) {
        // When the world placement is kept, observers have already had a Local call from
        // SetPositionAndRotation.
        NotifyPlacement(PlacementChange::Parent);
    }
}

Transform& Transform::Root() {
    GameObject* o = _owner;
    while (o->_parent) {
        o = o->_parent;
    }
    return o->_transform;
}

int Transform::ChildCount() const {
    return static_cast<int>(_owner->_children.size());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        return nullptr;
    }
    return &_owner->_children[static_cast<size_t>(index)]->_transform;
}

Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& child : _owner->_children) {
        if (child->_name == head) {
            if (slash == std::string_view::npos) {
                return &child->_transform;
            }
            // "Arm/Hand" looks for "Hand" below each child named "Arm", so a first "Arm" without
            // it does not end the search.
            if (Transform* t = child->_transform.Find(path.substr(slash + 1))) {
                return t;
            }
        }
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    const auto& list = _owner->_parent ? _owner->_parent->_children : _owner->_scene->_roots;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == _owner) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = _owner->_parent ? _owner->_parent->_children : _owner->_scene->_roots;
    const int from = GetSiblingIndex();
    if (from < 0) {
        return;
    }
    // Clamping lets SetAsLastSibling pass a huge index. The list holds at least this object here,
    // so the upper bound is not negative.
    const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto it = list.begin();
    if (from < to) {
        // Shifts the siblings between by one and keeps their order: moving A from 0 to 2 in A B C
        // D gives B C A D.
        std::rotate(it + from, it + from + 1, it + to + 1);
    } else if (to < from) {
        std::rotate(it + to, it + from, it + from + 1);
    }
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at the object itself, so a transform counts as a child of itself.
    for (const GameObject* o = _owner; o; o = o->_parent) {
        if (o == other._owner) {
            return true;
        }
    }
    return false;
}

} // namespace platform
