#pragma once
// Placement of a game object: local position, rotation and scale relative to its parent. World
// values derive from the parent chain and are cached until something above them changes.
#include "platform/scene/Math.h"

#include <cstdint>
#include <string_view>

namespace platform {

class GameObject;

enum class Space { World, Self };

class Transform {
public:
    explicit Transform(GameObject* owner) : _owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *_owner; }

    // Local values (relative to the parent; world values for a root).
    const Vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vec3& p);
    const Quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quat& q);
    const Vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const Vec3& s);
    /// Local rotation as Euler degrees, each in [0, 360).
    Vec3 LocalEulerAngles() const { return math::EulerAngles(_localRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }
    /// Sets position and rotation in one change.
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

    // World values.
    Vec3 Position() const { return Vec3(LocalToWorldMatrix()[3]); }
    void SetPosition(const Vec3& p);
    Quat Rotation() const {
        Recompute();
        return _worldRotation;
    }
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 EulerAngles() const { return math::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }
    /// World scale as far as a scale can be expressed per axis (ignores skew).
    Vec3 LossyScale() const;

    Vec3 Forward() const { return Rotation() * math::Forward(); }
    Vec3 Right() const { return Rotation() * math::Right(); }
    Vec3 Up() const { return Rotation() * math::Up(); }
    /// Turns the transform so its forward is `forward` (world space).
    void SetForward(const Vec3& forward) { SetRotation(math::LookRotation(forward)); }

    const Mat4& LocalToWorldMatrix() const {
        Recompute();
        return _world;
    }
    Mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    Vec3 TransformPoint(const Vec3& p) const { return Vec3(LocalToWorldMatrix() * Vec4(p, 1)); }
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }
    Vec3 TransformVector(const Vec3& v) const { return Vec3(LocalToWorldMatrix() * Vec4(v, 0)); }

    void Translate(const Vec3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
    /// Points forward at `worldPoint`, keeping up as close to `worldUp` as possible.
    void LookAt(const Vec3& worldPoint, const Vec3& worldUp = math::Up());

    // Hierarchy.
    Transform* Parent() const;
    /// Moves under `parent` (nullptr: to the root of the parent's scene). With
    /// `worldPositionStays` the world placement is kept, otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    int ChildCount() const;
    /// The child at `index` in sibling order; nullptr when out of range.
    Transform* GetChild(int index) const;
    /// A child by name, or a path of names separated by '/'; nullptr when there is none.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsChildOf(const Transform& other) const;

    /// Counts every change of this transform's world placement (own or inherited); a reader can
    /// tell whether the transform moved since it last looked. Inherited changes are counted when
    /// the world placement is next read.
    uint64_t ChangeStamp() const {
        Recompute();
        return _stamp;
    }

    /// What changed on an observed transform.
    enum class PlacementChange { Local, Parent, Layer };
    using PlacementHook = void (*)(Transform&, PlacementChange);
    /// Observation for the physics layer: while a transform has observers, a change of its local
    /// placement or its parent, or of its object's layer, calls the one process-wide hook right
    /// after the change. Unobserved transforms pay nothing but a counter test.
    static void SetPlacementHook(PlacementHook hook);
    void AddObserver() { ++_observers; }
    void RemoveObserver() {
        if (_observers > 0) {
            --_observers;
        }
    }

private:
    friend class GameObject;
    void MarkDirty();
    void MarkChildrenDirty();
    void NotifyPlacement(PlacementChange change);
    // World values are rebuilt on the first read after a change.
    void Recompute() const {
        if (_dirty) {
            RecomputeNow();
        }
    }
    void RecomputeNow() const;

    GameObject* _owner;
    Vec3 _localPosition{0};
    Quat _localRotation = math::Identity();
    Vec3 _localScale{1};
    mutable Mat4 _world{1};
    mutable Quat _worldRotation = math::Identity();
    // The world scale when every level up to the root scales evenly (the usual case), else 0:
    // then a world point is brought back by rotation and one division, without a matrix inverse.
    mutable float _worldEvenScale = 1;
    mutable bool _dirty = true;
    // Some child has rebuilt its world values since this transform last marked its children.
    mutable bool _childClean = false;
    mutable uint64_t _stamp = 0;
    uint32_t _observers = 0;
};

} // namespace platform
