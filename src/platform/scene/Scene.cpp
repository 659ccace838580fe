/*
 * Swaps the loaded scene for a newly built one and looks objects up by name in it and in the
 * keep-alive scene. A load finds the registered builder, tears down the loaded scene, runs the
 * builder between the engine's begin and end build calls and then raises the loaded event. A load
 * leaves the keep-alive scene alone; UnloadAll tears down both.
 */
#include "platform/scene/Scene.h"

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"

namespace platform {

SceneManager::SceneManager()
    : _active(std::make_unique<Scene>("")), _keepAlive(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() = default;

void SceneManager::Register(const std::string& name, Builder builder) {
    _builders[name] = std::move(builder);
}

void SceneManager::Unload(Scene& scene) {
    // Callbacks first for the whole scene, then the objects go, so OnDestroy can still reach
    // other objects of the same scene.
    for (size_t i = 0; i < scene._roots.size(); ++i) {
        scene._roots[i]->_destroyQueued = true;
        scene._roots[i]->RunDestroy();
    }
    // The pointer leaves the list before its object dies, so a dying root is no longer found in
    // _roots. Roots go last to first.
    while (!scene._roots.empty()) {
        std::unique_ptr<GameObject> dying = std::move(scene._roots.back());
        scene._roots.pop_back();
    }
}

bool SceneManager::LoadScene(const std::string& name) {
    auto it = _builders.find(name);
    // An unknown name returns before Unload, so the loaded scene stays as it was.
    if (it == _builders.end()) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered.");
        return false;
    }
    Unload(*_active);
    _active = std::make_unique<Scene>(name);
    Engine& engine = *Engine::Current();
    engine.BeginBuild();
    // Registering this same name again would overwrite the stored function while it runs, hence
    // the copy.
    Builder builder = it->second; // the builder may register scenes
    builder(*_active);
    // Awake and OnEnable run once the whole scene exists, root by root.
    engine.EndBuildScene(*_active);
    SceneLoaded.Invoke(*_active);
    return true;
}

void SceneManager::UnloadAll() {
    Unload(*_active);
    Unload(*_keepAlive);
}

GameObject* SceneManager::FindByName(std::string_view name) const {
    struct Walk {
        static GameObject* In(GameObject& o, std::string_view n) {
            // An inactive object ends the search of its whole branch.
            if (!o.ActiveInHierarchy()) {
                return nullptr;
            }
            if (o.name() == n) {
                return &o;
            }
            for (size_t i = 0; i < o.ChildCount(); ++i) {
                if (GameObject* g = In(*o.ChildAt(i), n)) {
                    return g;
                }
            }
            return nullptr;
        }
    };
    for (const Scene* s : {_active.get(), _keepAlive.get()}) {
        for (const auto& r : s->_roots) {
            if (GameObject* g = Walk::In(*r, name)) {
                return g;
            }
        }
    }
    return nullptr;
}

} // namespace platform
