#pragma once
// Scenes: the loaded scene and the keep-alive scene for objects marked to survive scene loads.
#include "platform/event/Event.h"
#include "platform/scene/GameObject.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    const std::string& Name() const { return _name; }
    size_t RootCount() const { return _roots.size(); }
    GameObject* RootAt(size_t i) const { return _roots[i].get(); }

    /// The first component of type T on an object of this scene, roots in order, each subtree
    /// depth-first; inactive objects only when asked.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& root : _roots) {
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& root : _roots) {
            root->GetComponentsInChildren(out, includeInactive);
        }
    }

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Engine;
    friend class Transform;
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();

    /// Registers how a scene named `name` is built.
    void Register(const std::string& name, Builder builder);
    bool Has(const std::string& name) const { return _builders.count(name) > 0; }
    /// Unloads the loaded scene (OnDisable and OnDestroy run for its objects; keep-alive objects
    /// stay) and builds the scene `name`. Returns false, logging an error, for an unknown name.
    bool LoadScene(const std::string& name);

    Scene& Active() { return *_active; }
    Scene& KeepAlive() { return *_keepAlive; }

    /// Searches the loaded scene, then the keep-alive scene.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        if (T* t = _active->FindObjectOfType<T>(includeInactive)) {
            return t;
        }
        return _keepAlive->FindObjectOfType<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        _active->FindObjectsOfType(out, includeInactive);
        _keepAlive->FindObjectsOfType(out, includeInactive);
        return out;
    }
    GameObject* FindByName(std::string_view name) const;

    /// Raised after a scene has been built, with the scene.
    Event<Scene&> SceneLoaded;

    /// Destroys every object of both scenes at once (engine shutdown).
    void UnloadAll();

private:
    void Unload(Scene& scene);

    std::map<std::string, Builder> _builders;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _keepAlive;
};

} // namespace platform
