#pragma once
// Reusable instances of templates, so that objects made often during play (hit effects, weapons
// lying in the arena) are recycled instead of built and destroyed each time. One manager exists
// for the whole run (it survives scene loads). Each template has a pool: a list of idle instances
// kept under one inactive container object ("PooledObjects"), which hides them all without
// touching their own active flags. Spawn takes an idle instance (or builds one) and hangs it under
// the requested parent at the requested world placement; Recycle hangs it back under the
// container. The container is an object of the loaded scene: a scene change destroys it with the
// idle instances, and the next use makes a new one. Main thread only; nothing is reported as an
// error.
//
// Every operation is static and goes through Instance(). The component forms take a
// ComponentTemplate<T> (or a component) and work on the component's object.
#include "foundation/PoolTemplate.h"
#include "foundation/PooledObjectTransform.h"
#include "foundation/StartupPool.h"
#include "foundation/StartupPoolModes.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace vantor {

class VanObjectPoolManager : public platform::Component {
public:
    using GameObject = platform::GameObject;
    using Transform = platform::Transform;
    using Vec3 = platform::Vec3;
    using Quat = platform::Quat;

    /// The manager: the remembered one, else one found in the loaded scenes, else a new object
    /// "VanObjectPoolManager" carrying a new manager. Makes the container when it is missing.
    static VanObjectPoolManager* Instance();

    /// Creates the authored StartupPools, once.
    static void CreateStartupPools();
    /// Creates the pool of `prefab` with `initialPoolSize` idle instances; nothing when `prefab`
    /// is empty or already has a pool.
    static void CreatePool(const PoolTemplate& prefab, int initialPoolSize);

    /// A live instance of `prefab` under `parent` (nullptr: a root of the loaded scene) at the
    /// world `position` and `rotation`. Takes the first idle instance that still exists, or
    /// builds a new one; a template without a pool gets one (of one instance) first. nullptr only
    /// when the template cannot be built.
    static GameObject* Spawn(const PoolTemplate& prefab, Transform* parent, const Vec3& position,
                             const Quat& rotation);
    static GameObject* Spawn(const PoolTemplate& prefab, Transform* parent, const Vec3& position);
    static GameObject* Spawn(const PoolTemplate& prefab, const Vec3& position, const Quat& rotation);
    static GameObject* Spawn(const PoolTemplate& prefab, Transform* parent);
    static GameObject* Spawn(const PoolTemplate& prefab, const Vec3& position);
    static GameObject* Spawn(const PoolTemplate& prefab);

    /// Returns a live instance to its pool; an object that is not a live instance of any pool is
    /// destroyed instead. Nothing for nullptr.
    static void Recycle(GameObject* obj);
    /// Returns `obj` to the pool of `prefab` (made if missing), keeping its local placement.
    static void Recycle(GameObject* obj, const PoolTemplate& prefab);
    /// Recycles every live instance of `prefab`, or of every template.
    static void RecycleAll(const PoolTemplate& prefab);
    static void RecycleAll();

    /// Whether `obj` is a live instance of some pool.
    static bool IsSpawned(const GameObject* obj);
    /// Idle instances of `prefab` that still exist (0 without a pool).
    static int CountPooled(const PoolTemplate& prefab);
    /// Live instances of `prefab`.
    static int CountSpawned(const PoolTemplate& prefab);
    /// Idle instances of all templates.
    static int CountAllPooled();
    /// Writes the idle (GetPooled) or live (GetSpawned) instances of `prefab` into `list`,
    /// after its current contents when `appendList`, in place of them otherwise.
    static std::vector<GameObject*>& GetPooled(const PoolTemplate& prefab, std::vector<GameObject*>& list,
                                               bool appendList);
    static std::vector<GameObject*>& GetSpawned(const PoolTemplate& prefab, std::vector<GameObject*>& list,
                                                bool appendList);

    /// Destroys the idle instances of `prefab`; the (empty) pool remains.
    static void DestroyPooled(const PoolTemplate& prefab);
    /// Recycles the live instances of `prefab`, then destroys all its idle ones.
    static void DestroyAll(const PoolTemplate& prefab);

    /// Makes `instance`'s container: a new, inactive scene root "PooledObjects".
    static void CreatePooledObjectsContainer(VanObjectPoolManager* instance);

    // Component forms.
    template <class T>
    static T* Spawn(const ComponentTemplate<T>& prefab, Transform* parent, const Vec3& position,
                    const Quat& rotation) {
        return ComponentOf<T>(Spawn(static_cast<const PoolTemplate&>(prefab), parent, position, rotation));
    }
    template <class T>
    static T* Spawn(const ComponentTemplate<T>& prefab, Transform* parent, const Vec3& position) {
        return Spawn(prefab, parent, position, platform::math::Identity());
    }
    template <class T>
    static T* Spawn(const ComponentTemplate<T>& prefab, const Vec3& position, const Quat& rotation) {
        return Spawn(prefab, nullptr, position, rotation);
    }
    template <class T>
    static T* Spawn(const ComponentTemplate<T>& prefab, Transform* parent) {
        return Spawn(prefab, parent, Vec3(0), platform::math::Identity());
    }
    template <class T>
    static T* Spawn(const ComponentTemplate<T>& prefab, const Vec3& position) {
        return Spawn(prefab, nullptr, position, platform::math::Identity());
    }
    template <class T>
    static T* Spawn(const ComponentTemplate<T>& prefab) {
        return Spawn(prefab, nullptr, Vec3(0), platform::math::Identity());
    }
    static void Recycle(platform::Component* obj) { Recycle(obj ? &obj->gameObject() : nullptr); }
    static void Recycle(platform::Component* obj, const PoolTemplate& prefab) {
        Recycle(obj ? &obj->gameObject() : nullptr, prefab);
    }
    static bool IsSpawned(const platform::Component* obj) { return obj && IsSpawned(&obj->gameObject()); }
    template <class T>
    static std::vector<T*>& GetPooled(const ComponentTemplate<T>& prefab, std::vector<T*>& list,
                                      bool appendList) {
        return Collect(GetPooled(static_cast<const PoolTemplate&>(prefab), Scratch(), false), list,
                       appendList);
    }
    template <class T>
    static std::vector<T*>& GetSpawned(const ComponentTemplate<T>& prefab, std::vector<T*>& list,
                                       bool appendList) {
        return Collect(GetSpawned(static_cast<const PoolTemplate&>(prefab), Scratch(), false), list,
                       appendList);
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// When the authored startup pools are made.
    StartupPoolModes StartupPoolMode = StartupPoolModes::Awake;
    /// The authored startup pools.
    std::vector<StartupPool> StartupPools;
    /// Keys of pending delayed recycles (ObjectPoolExtensions::Recycle with a delay); those still
    /// running are stopped when the manager is destroyed.
    std::vector<std::string> CoroutineKeys;

    /// Scratch list of the recycle-all operations.
    static std::vector<GameObject*> TempList;

private:
    struct SpawnedObject {
        platform::Ref<GameObject> object;
        PoolTemplate prefab;
    };

    template <class T>
    static T* ComponentOf(GameObject* obj) {
        return obj ? obj->GetComponent<T>() : nullptr;
    }
    template <class T>
    static std::vector<T*>& Collect(const std::vector<GameObject*>& objects, std::vector<T*>& list,
                                    bool appendList) {
        if (!appendList) {
            list.clear();
        }
        for (GameObject* o : objects) {
            list.push_back(o->GetComponent<T>());
        }
        return list;
    }
    static std::vector<GameObject*>& Scratch();

    std::deque<platform::Ref<GameObject>>& PoolOf(const PoolTemplate& prefab);
    void AddIdle(const PoolTemplate& prefab, GameObject& obj);
    void RecordDefaults(const PoolTemplate& prefab, const GameObject& obj);
    SpawnedObject* FindSpawned(const GameObject* obj);
    void ForgetSpawned(const GameObject* obj);
    void DropDeadSpawned();

    std::map<PoolTemplate, std::deque<platform::Ref<GameObject>>> _pooledObjects;
    std::map<PoolTemplate, PooledObjectTransform> _poolTransformDefaults;
    // In spawn order, so that recycling everything is the same in every run.
    std::vector<SpawnedObject> _spawnedObjects;
    bool _startupPoolsCreated = false;
    platform::Ref<GameObject> _pooledObjectsContainer;

    static platform::Ref<VanObjectPoolManager> _instance;
};

} // namespace vantor
