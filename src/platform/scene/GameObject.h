#pragma once
// A node of the scene: a name, an active flag, a layer, a transform, components and children.
// A game object owns its components and its children; everything else refers to it through
// Ref<GameObject> handles, which read as gone once the object has been destroyed.
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

class Component;
class Scene;

namespace detail {
/// `c` as a T when it is one (T a component class or an interface), else nullptr.
template <class T>
T* ComponentAs(Component* c);
} // namespace detail

class GameObject : public Object {
public:
    /// Creates an active object under `parent` (nullptr: a root of the loaded scene). Requires a
    /// running Engine. The returned pointer stays valid until the object is destroyed.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    /// Physics and render layer, 0 to 31.
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    Scene* GetScene() const;

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    /// Activates or deactivates the object; OnEnable/OnDisable (and a first Awake) run at once
    /// for the affected subtree. Deactivation stops the routines hosted by the subtree.
    void SetActive(bool active);

    /// Adds a component built from `args`; Awake and OnEnable run at once when the object is
    /// active in the hierarchy (unless a template is being built; then when it is finished).
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }

    /// The first component of type T (or derived) on this object, or nullptr. Components
    /// waiting for their deferred destroy are still found, as the engine does until frame end.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (auto* t = detail::ComponentAs<T>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components) {
            if (auto* t = detail::ComponentAs<T>(c.get())) {
                out.push_back(t);
            }
        }
    }
    /// Self first, then children depth-first in sibling order; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (const auto& child : _children) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    /// Every component of type T in this subtree, depth-first pre-order (self first).
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) {
            return;
        }
        GetComponents(out);
        for (const auto& child : _children) {
            child->GetComponentsInChildren(out, includeInactive);
        }
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    /// Self, then each parent up to the root; inactive objects only when asked.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* o = this; o; o = o->_parent) {
            if (includeInactive || o->_activeInHierarchy) {
                if (T* t = o->GetComponent<T>()) {
                    return t;
                }
            }
        }
        return nullptr;
    }

    /// Goes up whenever an object that counts (see CountInHierarchyVersion) turns active or
    /// inactive in the hierarchy, moves to another parent, loses a component or is destroyed, and
    /// whenever one starts counting: a cheap "did that part of the hierarchy change" check for
    /// caches such as the UI's layout pass.
    static uint64_t HierarchyVersion() { return s_hierarchyVersion; }
    static void HierarchyChanged() { ++s_hierarchyVersion; }
    /// Makes this object's changes count in HierarchyVersion (UI elements do, from their Awake).
    void CountInHierarchyVersion() {
        _countedInHierarchy = true;
        HierarchyChanged();
    }

    size_t ComponentCount() const { return _components.size(); }
    Component* ComponentAt(size_t i) const { return _components[i].get(); }
    size_t ChildCount() const { return _children.size(); }
    GameObject* ChildAt(size_t i) const { return _children[i].get(); }
    GameObject* Parent() const { return _parent; }

    /// Destroys the object (with its children and components) at the end of the frame.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);
    /// Marks a root object to survive scene loads (moves it to the keep-alive scene).
    static void DontDestroyOnLoad(GameObject* object);
    /// True between Destroy and the end of the frame.
    bool IsDestroyQueued() const { return _destroyQueued; }

    /// The first active object of that name in the loaded scenes, or nullptr.
    static GameObject* Find(std::string_view name);

private:
    static inline uint64_t s_hierarchyVersion = 1;
    bool _countedInHierarchy = false;
    friend class Transform;
    friend class Component;
    friend class Engine;
    friend class Scene;
    friend class SceneManager;
    friend class RoutineScheduler;

    GameObject(std::string name, Scene* scene);
    void Attach(std::unique_ptr<Component> component);
    void SetHierarchyActive(bool active);
    void AwakeAndEnable(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void RunDestroy();
    void RemoveComponent(Component* c);
    std::unique_ptr<GameObject> DetachFromParent();
    void SetSceneRecursive(Scene* scene);

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyQueued = false;
    int _routineCount = 0;
    Transform _transform{this};
    GameObject* _parent = nullptr;
    Scene* _scene = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
};

} // namespace platform
