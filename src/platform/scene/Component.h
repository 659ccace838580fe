#pragma once
// Base of every behaviour attached to a game object. All engine callbacks are optional; the
// engine calls them on the main thread in the frame order of Engine.
//
// Awake runs once, when the object is first active in the hierarchy (even while the component is
// disabled). OnEnable/OnDisable follow "enabled and active in hierarchy". Start runs once, before
// the component's first Update or FixedUpdate. OnDestroy runs at the end of the frame in which
// Destroy was called, for components whose Awake ran.
#include "platform/routine/Routine.h"
#include "platform/scene/Object.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace platform {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    const std::string& name() const;

    bool Enabled() const { return _enabled; }
    /// Enables or disables the component; OnEnable/OnDisable run when the object is active.
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return _enabledState; }

    template <class T>
    T* GetComponent() const;

    /// A small number naming this component's class (the same for every instance of it).
    int TypeId() const {
        if (_typeId == 0) {
            _typeId = TypeIdOf(typeid(*this));
        }
        return _typeId;
    }
    /// The number of a class; thread-safe. Numbers start at 1 and stay small.
    static int TypeIdOf(const std::type_info& type);

    /// Runs `routine` on this component: it steps at once to its first wait, then as the frame
    /// loop resumes it. It stops when this component or its object is destroyed, or the object
    /// is deactivated.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Engine callbacks. The base versions of Update, FixedUpdate and LateUpdate mark the
    // component as not needing the call, so only overriding components are visited per frame.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { _wantsUpdate = false; }
    virtual void FixedUpdate() { _wantsFixed = false; }
    virtual void LateUpdate() { _wantsLate = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

private:
    friend class GameObject;
    friend class Engine;
    friend class RoutineScheduler;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _enabledState = false; // OnEnable has run and OnDisable has not
    bool _started = false;
    bool _startQueued = false;
    bool _destroyQueued = false;
    bool _wantsUpdate = true;
    bool _wantsFixed = true;
    bool _wantsLate = true;
    int _updateSlot = -1;
    int _fixedSlot = -1;
    int _lateSlot = -1;
    int _routineCount = 0;
    mutable int _typeId = 0; // 0 until first asked
};

} // namespace platform

#include "platform/scene/GameObject.h"

namespace platform {

namespace detail {
// Component look-ups compare class numbers; a class that is not the one asked for is checked
// once per pair with dynamic_cast and the answer kept (a miss there compares type names).
inline constexpr int kKnownComponentTypes = 2048;

template <class T>
int ComponentTypeIdOf() {
    static const int id = Component::TypeIdOf(typeid(T));
    return id;
}

// Per T, per class number: 0 not yet known, 1 a T, 2 not a T.
template <class T>
std::atomic<uint8_t>* ComponentIsA() {
    static std::atomic<uint8_t> known[kKnownComponentTypes];
    return known;
}

template <class T>
T* ComponentAs(Component* c) {
    const int id = c->TypeId();
    if constexpr (std::is_base_of_v<Component, T>) {
        if (id == ComponentTypeIdOf<T>()) {
            return static_cast<T*>(c);
        }
        if constexpr (std::is_final_v<T>) {
            return nullptr;
        }
    }
    if (id >= kKnownComponentTypes) {
        return dynamic_cast<T*>(c);
    }
    std::atomic<uint8_t>& known = ComponentIsA<T>()[id];
    const uint8_t answer = known.load(std::memory_order_relaxed);
    if (answer == 2) {
        return nullptr;
    }
    if constexpr (std::is_base_of_v<Component, T>) {
        if (answer == 1) {
            return static_cast<T*>(c);
        }
    }
    // An interface is always found by a cross cast; only classes known to have it get one.
    T* t = dynamic_cast<T*>(c);
    known.store(t ? 1 : 2, std::memory_order_relaxed);
    return t;
}
} // namespace detail

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
} // namespace platform
