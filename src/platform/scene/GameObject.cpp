/*
 * Builds, activates, moves and tears down the nodes of a scene tree and drives the lifecycle
 * callbacks of their components. An object is owned by its parent's child list or, without a
 * parent, by its scene's root list. Attach and SetActive lead to AwakeAndEnable, which runs Awake
 * once and then OnEnable, while Destroy only queues and RunDestroy does the teardown callbacks.
 * State flags are written before the callback they belong to, because callbacks may re-enter this
 * code.
 */
#include "platform/scene/GameObject.h"

#include "platform/log/Assert.h"
#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"

#include <algorithm>
#include <exception>

namespace platform {

namespace {

Engine& RequireEngine() {
    Engine* e = Engine::Current();
    // Objects cannot exist without an engine; this is a programming error, not game input.
    STOMPIX_ASSERT(e, "GameObject: no engine is running");
    return *e;
}

// Logs and drops anything derived from std::exception, so one failing component does not stop the
// loop over the others. Flags set before the call stay set: a component whose Awake throws counts
// as awoken and can still be enabled.
template <class F>
void Guarded(Component& c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& ex) {
        Log::Exception(std::string(what) + " of a component on '" + c.gameObject().name() +
                       "' failed: " + ex.what());
    }
}

} // namespace

GameObject::GameObject(std::string name, Scene* scene) : _name(std::move(name)), _scene(scene) {}

GameObject::~GameObject() {
    // Children and components go first, while this object is still whole.
    _children.clear();
    _components.clear();
    if (_countedInHierarchy) {
        HierarchyChanged();
    }
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine& engine = RequireEngine();
    Scene* scene = parent ? parent->gameObject()._scene : &engine.Scenes().Active();
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
    GameObject* raw = owned.get();
    if (parent) {
        GameObject& p = parent->gameObject();
        raw->_parent = &p;
        // The layer is copied once here; a later SetLayer on the parent does not reach existing
        // children.
        raw->_layer = p._layer;
        p._children.push_back(std::move(owned));
        raw->_activeInHierarchy = p._activeInHierarchy;
    } else {
        scene->_roots.push_back(std::move(owned));
        raw->_activeInHierarchy = true;
    }
    return raw;
}

Scene* GameObject::GetScene() const {
    return _scene;
}

void GameObject::SetLayer(int layer) {
    const int old = _layer;
    _layer = std::clamp(layer, 0, 31);
    // Compares the clamped value, so SetLayer(40) on an object already at 31 notifies nobody.
    if (_layer != old && _transform._observers) {
        _transform.NotifyPlacement(Transform::PlacementChange::Layer);
    }
}

void GameObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& c : _children) {
        c->SetSceneRecursive(scene);
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Set only after construction, so a component's constructor cannot use gameObject() yet; Awake
    // is the first callback that can.
    c._gameObject = this;
    _components.push_back(std::move(component));
    Engine& engine = RequireEngine();
    if (_activeInHierarchy && !engine.Building()) {
        AwakeAndEnable(c);
    }
}

void GameObject::AwakeAndEnable(Component& c) {
    if (!c._awoken) {
        // Set before the call, so an Awake that switches its own object off and on does not run a
        // second time.
        c._awoken = true;
        Guarded(c, "Awake", [&] { c.Awake(); });
    }
    // Awake may have deactivated the object, disabled the component or destroyed either.
    if (c._enabled && _activeInHierarchy && !c._enabledState && !c._destroyQueued) {
        EnableComponent(c);
    }
}

void GameObject::EnableComponent(Component& c) {
    c._enabledState = true;
    RequireEngine().OnComponentEnabled(c);
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
}

void GameObject::DisableComponent(Component& c) {
    c._enabledState = false;
    RequireEngine().OnComponentDisabled(c);
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    // Under an inactive parent only _activeSelf changes; the object turns active, with its
    // callbacks, once the parent does.
    const bool parentActive = _parent ? _parent->_activeInHierarchy : true;
    SetHierarchyActive(parentActive && active);
}

void GameObject::SetHierarchyActive(bool active) {
    if (_activeInHierarchy == active) {
        return;
    }
    _activeInHierarchy = active;
    if (_countedInHierarchy) {
        HierarchyChanged();
    }
    Engine& engine = RequireEngine();
    if (!engine.Building()) {
        if (!active) {
            engine.Routines().StopAllHostedBy(*this);
        }
        // Index loops: callbacks may add components or children while this runs.
        for (size_t i = 0; i < _components.size(); ++i) {
            Component& c = *_components[i];
            if (active) {
                // Checked for each component, since a callback of an earlier one may have
                // deactivated this object again.
                if (_activeInHierarchy) {
                    AwakeAndEnable(c);
                }
            } else if (c._enabledState) {
                DisableComponent(c);
            }
        }
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        GameObject& child = *_children[i];
        // Reads the member, not the parameter: if a callback above switched this object off, its
        // children must not be switched on.
        child.SetHierarchyActive(_activeInHierarchy && child._activeSelf);
    }
}

// Hands ownership to the caller, who must store it in another list or the object dies with the
// pointer. _parent and _scene keep their old values.
std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    auto& list = _parent ? _parent->_children : _scene->_roots;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            // Moved out first, because erasing a list entry that still owns the object would
            // delete it.
            std::unique_ptr<GameObject> self = std::move(*it);
            list.erase(it);
            return self;
        }
    }
    return nullptr;
}

void GameObject::Destroy(GameObject* object) {
    if (object && !object->_destroyQueued) {
        object->_destroyQueued = true;
        RequireEngine().QueueDestroy(*object);
    }
}

void GameObject::Destroy(Component* component) {
    if (component && !component->_destroyQueued) {
        component->_destroyQueued = true;
        RequireEngine().QueueDestroy(*component);
    }
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) {
        return;
    }
    Engine& engine = RequireEngine();
    GameObject* root = &object->_transform.Root().gameObject();
    Scene& keep = engine.Scenes().KeepAlive();
    if (root->_scene == &keep) {
        return;
    }
    // Detaching comes before the scene change, since DetachFromParent finds the root list through
    // _scene. The whole tree moves, even when a child was passed in.
    std::unique_ptr<GameObject> self = root->DetachFromParent();
    root->SetSceneRecursive(&keep);
    keep._roots.push_back(std::move(self));
}

GameObject* GameObject::Find(std::string_view name) {
    Engine* e = Engine::Current();
    return e ? e->Scenes().FindByName(name) : nullptr;
}

// Runs callbacks but frees nothing. For a parent P with child C the order is P OnDisable, C
// OnDisable, C OnDestroy, P OnDestroy.
void GameObject::RunDestroy() {
    // Deactivation callbacks first (OnDisable), then OnDestroy on the whole subtree.
    Engine& engine = RequireEngine();
    engine.Routines().StopAllHostedBy(*this);
    for (size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        engine.Routines().StopAllHostedBy(c);
        if (c._enabledState) {
            DisableComponent(c);
        }
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        _children[i]->RunDestroy();
    }
    for (size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        engine.OnComponentDisabled(c); // drops any queued Start
        // Components that never awoke get no OnDestroy, and clearing the flag keeps a repeated run
        // from calling it twice.
        if (c._awoken) {
            c._awoken = false;
            Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
        }
    }
}

void GameObject::RemoveComponent(Component* c) {
    auto it =
        std::find_if(_components.begin(), _components.end(), [c](const auto& p) { return p.get() == c; });
    if (it != _components.end()) {
        // Keeps the component alive until the list is consistent again; its destructor runs at the
        // end of this block.
        std::unique_ptr<Component> dying = std::move(*it);
        _components.erase(it);
        if (_countedInHierarchy) {
            HierarchyChanged();
        }
    }
}

} // namespace platform
