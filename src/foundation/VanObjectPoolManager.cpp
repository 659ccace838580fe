/*
 * Reuses objects instead of building and destroying them each time. Each template has a queue of
 * idle instances, parented under an inactive container, and one list records which objects are
 * spawned and from which template. Spawn takes from the front of a queue, or builds an instance
 * when none is left, and Recycle puts the object at the back. The static calls reach this state
 * through Instance(), which finds or creates the manager and its container. Objects may be
 * destroyed behind the manager's back, so both collections can hold dead references that readers
 * skip or sweep out.
 */
#include "foundation/VanObjectPoolManager.h"

#include "foundation/CoroutineController.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

#include <algorithm>

namespace vantor {

using platform::GameObject;
using platform::Quat;
using platform::Ref;
using platform::Transform;
using platform::Vec3;

platform::Ref<VanObjectPoolManager> VanObjectPoolManager::_instance;
// Snapshot used by both RecycleAll forms: recycling erases from _spawnedObjects, so that list
// can't be walked at the same time. It is emptied after use so that no raw pointers linger.
std::vector<GameObject*> VanObjectPoolManager::TempList;

VanObjectPoolManager* VanObjectPoolManager::Instance() {
    VanObjectPoolManager* manager = _instance.Get();
    if (!manager) {
        manager = platform::Engine::Current()->Scenes().FindObjectOfType<VanObjectPoolManager>();
        if (!manager) {
            GameObject* host = GameObject::Create("VanObjectPoolManager");
            manager = host->AddComponent<VanObjectPoolManager>();
            // Awake does this too; a manager made while a template is built wakes late.
            GameObject::DontDestroyOnLoad(host);
        }
        _instance = manager;
    }
    // Tested on every call, not just when the manager is first found, because Awake also fills the
    // slot and makes no container.
    if (!manager->_pooledObjectsContainer) {
        CreatePooledObjectsContainer(manager);
    }
    return manager;
}

void VanObjectPoolManager::CreatePooledObjectsContainer(VanObjectPoolManager* instance) {
    if (!instance) {
        return;
    }
    GameObject* container = GameObject::Create("PooledObjects");
    // Children of an inactive object are inactive too, so parenting an instance here is all it
    // takes to hide it.
    container->SetActive(false);
    instance->_pooledObjectsContainer = container;
}

void VanObjectPoolManager::Awake() {
    GameObject::DontDestroyOnLoad(&gameObject());
    // Must come before CreateStartupPools, which gets the manager back through Instance().
    _instance = this;
    if (StartupPoolMode == StartupPoolModes::Awake) {
        CreateStartupPools();
    }
}

void VanObjectPoolManager::Start() {
    if (StartupPoolMode == StartupPoolModes::Start) {
        CreateStartupPools();
    }
}

void VanObjectPoolManager::OnDestroy() {
    // No delayed recycle may fire once its manager is gone.
    const std::vector<std::string> keys = CoroutineKeys;
    for (const std::string& key : keys) {
        if (CoroutineController::IsCoroutineRunning(key)) {
            CoroutineController::StopCoroutine(key);
        }
    }
    CoroutineKeys.clear();
    // A manager that no longer holds the slot must not empty it for the one that does.
    if (_instance.Get() == this) {
        _instance.Reset();
    }
}

void VanObjectPoolManager::CreateStartupPools() {
    VanObjectPoolManager* manager = Instance();
    if (manager->_startupPoolsCreated) {
        return;
    }
    // Set before building, so a call made from a new instance's Awake returns at once instead of
    // starting the pools again.
    manager->_startupPoolsCreated = true;
    const std::vector<StartupPool> pools = manager->StartupPools;
    for (const StartupPool& pool : pools) {
        CreatePool(pool.Prefab, pool.Size);
    }
}

std::deque<Ref<GameObject>>& VanObjectPoolManager::PoolOf(const PoolTemplate& prefab) {
    // Creates an empty queue on first use. The presence of the key, not the number of instances,
    // is what marks a template as pooled.
    return _pooledObjects[prefab];
}

void VanObjectPoolManager::RecordDefaults(const PoolTemplate& prefab, const GameObject& obj) {
    // A template is a builder, not an object: its local placement is read off the first instance
    // built for the pool.
    if (_poolTransformDefaults.count(prefab) == 0) {
        const Transform& t = obj.transform();
        _poolTransformDefaults[prefab] = {t.LocalPosition(), t.LocalScale(), t.LocalRotation()};
    }
}

void VanObjectPoolManager::AddIdle(const PoolTemplate& prefab, GameObject& obj) {
    PoolOf(prefab).emplace_back(&obj);
    obj.transform().SetParent(&_pooledObjectsContainer->transform(), false);
}

// Fills a new pool only: a template that already has a queue is left as it is, even if the queue
// is shorter than initialPoolSize. A size of zero or less registers an empty queue.
void VanObjectPoolManager::CreatePool(const PoolTemplate& prefab, int initialPoolSize) {
    VanObjectPoolManager* manager = Instance();
    if (!prefab || manager->_pooledObjects.count(prefab) > 0) {
        return;
    }
    auto& pool = manager->PoolOf(prefab);
    while (static_cast<int>(pool.size()) < initialPoolSize) {
        GameObject* obj = prefab.Instantiate();
        if (!obj) {
            break; // an unknown template path; the registry wrote why
        }
        manager->RecordDefaults(prefab, *obj);
        manager->AddIdle(prefab, *obj);
    }
}

// Returns nullptr for the empty template or when no instance can be built. Otherwise the object
// ends up placed, parented and listed as spawned exactly once.
GameObject* VanObjectPoolManager::Spawn(const PoolTemplate& prefab, Transform* parent, const Vec3& position,
                                        const Quat& rotation) {
    if (!prefab) {
        return nullptr;
    }
    VanObjectPoolManager* manager = Instance();
    auto found = manager->_pooledObjects.find(prefab);
    if (found == manager->_pooledObjects.end()) {
        // The first spawn goes through a pool of one, so the defaults are read from an instance at
        // the template's own placement. CreatePool registers the key even if building fails, so
        // the second find succeeds.
        CreatePool(prefab, 1);
        found = manager->_pooledObjects.find(prefab);
    }
    auto& pool = found->second;
    GameObject* obj = nullptr;
    // With a queue of [destroyed, A, B], the first pass drops the dead entry, the second takes A,
    // and B stays idle.
    while (!pool.empty() && !obj) {
        obj = pool.front().Get(); // entries destroyed with a scene read as gone and are dropped
        pool.pop_front();
    }
    if (obj) {
        // Placed while still hidden, so its OnEnable sees where it is.
        obj->transform().SetPositionAndRotation(position, rotation);
    } else {
        obj = prefab.Instantiate(position, rotation);
        if (!obj) {
            return nullptr;
        }
        manager->RecordDefaults(prefab, *obj);
    }
    // Moving out of the inactive container is what shows a reused object again, so this follows
    // the placement.
    obj->transform().SetParent(parent, true);
    // Clears any older entry for this object, so that a later Recycle can't find an outdated
    // template.
    manager->ForgetSpawned(obj);
    manager->_spawnedObjects.push_back({Ref<GameObject>(obj), prefab});
    return obj;
}

GameObject* VanObjectPoolManager::Spawn(const PoolTemplate& prefab, Transform* parent, const Vec3& position) {
    return Spawn(prefab, parent, position, platform::math::Identity());
}

GameObject* VanObjectPoolManager::Spawn(const PoolTemplate& prefab, const Vec3& position,
                                        const Quat& rotation) {
    return Spawn(prefab, nullptr, position, rotation);
}

// The zero position is a world position, applied before the parent is attached, not an offset from
// the parent.
GameObject* VanObjectPoolManager::Spawn(const PoolTemplate& prefab, Transform* parent) {
    return Spawn(prefab, parent, Vec3(0), platform::math::Identity());
}

GameObject* VanObjectPoolManager::Spawn(const PoolTemplate& prefab, const Vec3& position) {
    return Spawn(prefab, nullptr, position, platform::math::Identity());
}

GameObject* VanObjectPoolManager::Spawn(const PoolTemplate& prefab) {
    return Spawn(prefab, nullptr, Vec3(0), platform::math::Identity());
}

// Scans the whole list. The returned pointer is into the vector, so it is good only until an entry
// is added or erased.
VanObjectPoolManager::SpawnedObject* VanObjectPoolManager::FindSpawned(const GameObject* obj) {
    if (!obj) {
        return nullptr;
    }
    for (SpawnedObject& s : _spawnedObjects) {
        // A destroyed entry reads as nullptr, so a new object at a reused address never matches.
        if (s.object.Get() == obj) {
            return &s;
        }
    }
    return nullptr;
}

// Also sweeps out entries whose object is gone, which keeps the list from growing with dead ones.
void VanObjectPoolManager::ForgetSpawned(const GameObject* obj) {
    std::erase_if(_spawnedObjects,
                  [obj](const SpawnedObject& s) { return !s.object || s.object.Get() == obj; });
}

void VanObjectPoolManager::DropDeadSpawned() {
    std::erase_if(_spawnedObjects, [](const SpawnedObject& s) { return !s.object; });
}

// Looks up the template the object was spawned from. An object not on the spawned list, which
// includes one already idle, is destroyed instead.
void VanObjectPoolManager::Recycle(GameObject* obj) {
    if (!obj) {
        return;
    }
    VanObjectPoolManager* manager = Instance();
    if (SpawnedObject* spawned = manager->FindSpawned(obj)) {
        // Must be a copy: the call below erases the entry that `spawned` points to while still
        // using the template.
        const PoolTemplate prefab = spawned->prefab;
        Recycle(obj, prefab);
        return;
    }
    GameObject::Destroy(obj);
}

// The caller's template decides which queue takes the object, and a queue is created if there is
// none yet.
void VanObjectPoolManager::Recycle(GameObject* obj, const PoolTemplate& prefab) {
    if (!obj) {
        return;
    }
    VanObjectPoolManager* manager = Instance();
    manager->ForgetSpawned(obj);
    manager->AddIdle(prefab, *obj);
}

void VanObjectPoolManager::RecycleAll(const PoolTemplate& prefab) {
    VanObjectPoolManager* manager = Instance();
    // Dead entries go first, so each pointer collected below is non-null.
    manager->DropDeadSpawned();
    TempList.clear();
    for (const SpawnedObject& s : manager->_spawnedObjects) {
        if (s.prefab == prefab) {
            TempList.push_back(s.object.Get());
        }
    }
    for (GameObject* obj : TempList) {
        Recycle(obj, prefab);
    }
    TempList.clear();
}

void VanObjectPoolManager::RecycleAll() {
    VanObjectPoolManager* manager = Instance();
    manager->DropDeadSpawned();
    TempList.clear();
    for (const SpawnedObject& s : manager->_spawnedObjects) {
        TempList.push_back(s.object.Get());
    }
    for (GameObject* obj : TempList) {
        // Finds each object's own template, so one pass can return objects of different templates
        // to their own queues.
        Recycle(obj);
    }
    TempList.clear();
}

bool VanObjectPoolManager::IsSpawned(const GameObject* obj) {
    return Instance()->FindSpawned(obj) != nullptr;
}

int VanObjectPoolManager::CountPooled(const PoolTemplate& prefab) {
    VanObjectPoolManager* manager = Instance();
    auto found = manager->_pooledObjects.find(prefab);
    if (found == manager->_pooledObjects.end()) {
        return 0;
    }
    // Dead references stay queued until Spawn pops them or DestroyPooled clears them, so the
    // queue's size can be too high: three entries with one destroyed count as 2.
    return static_cast<int>(std::count_if(found->second.begin(), found->second.end(),
                                          [](const Ref<GameObject>& r) { return static_cast<bool>(r); }));
}

int VanObjectPoolManager::CountSpawned(const PoolTemplate& prefab) {
    VanObjectPoolManager* manager = Instance();
    return static_cast<int>(
        std::count_if(manager->_spawnedObjects.begin(), manager->_spawnedObjects.end(),
                      [&prefab](const SpawnedObject& s) { return s.object && s.prefab == prefab; }));
}

int VanObjectPoolManager::CountAllPooled() {
    int total = 0;
    for (const auto& [prefab, pool] : Instance()->_pooledObjects) {
        total += static_cast<int>(std::count_if(
            pool.begin(), pool.end(), [](const Ref<GameObject>& r) { return static_cast<bool>(r); }));
    }
    return total;
}

// Adds the live idle instances to the caller's list and returns that same list. They remain in the
// pool, so Spawn can still hand them out.
std::vector<GameObject*>& VanObjectPoolManager::GetPooled(const PoolTemplate& prefab,
                                                          std::vector<GameObject*>& list, bool appendList) {
    if (!appendList) {
        list.clear();
    }
    VanObjectPoolManager* manager = Instance();
    auto found = manager->_pooledObjects.find(prefab);
    if (found != manager->_pooledObjects.end()) {
        for (const Ref<GameObject>& r : found->second) {
            if (GameObject* obj = r.Get()) {
                list.push_back(obj);
            }
        }
    }
    return list;
}

std::vector<GameObject*>& VanObjectPoolManager::GetSpawned(const PoolTemplate& prefab,
                                                           std::vector<GameObject*>& list, bool appendList) {
    if (!appendList) {
        list.clear();
    }
    for (const SpawnedObject& s : Instance()->_spawnedObjects) {
        if (GameObject* obj = s.object.Get(); obj && s.prefab == prefab) {
            list.push_back(obj);
        }
    }
    return list;
}

void VanObjectPoolManager::DestroyPooled(const PoolTemplate& prefab) {
    VanObjectPoolManager* manager = Instance();
    auto found = manager->_pooledObjects.find(prefab);
    if (found == manager->_pooledObjects.end()) {
        return;
    }
    for (const Ref<GameObject>& r : found->second) {
        GameObject::Destroy(r.Get());
    }
    // The key stays with an empty queue. The next Spawn therefore builds an instance directly, and
    // CreatePool won't refill this template.
    found->second.clear();
}

void VanObjectPoolManager::DestroyAll(const PoolTemplate& prefab) {
    // Recycling first moves the spawned objects into the queue, so the next call destroys them
    // with the idle ones. In the reverse order they would survive as idle.
    RecycleAll(prefab);
    DestroyPooled(prefab);
}

// One vector shared by all callers, returned with whatever the last use left in it.
std::vector<GameObject*>& VanObjectPoolManager::Scratch() {
    static std::vector<GameObject*> scratch;
    return scratch;
}

} // namespace vantor
