#pragma once
// The pool operations in the form game code calls them, for templates of scene objects
// (PoolTemplate) and of components (ComponentTemplate<T>) alike, plus a delayed recycle. Each
// forwards to VanObjectPoolManager.
#include "foundation/VanObjectPoolManager.h"

#include <functional>
#include <string>
#include <vector>

namespace vantor::ObjectPoolExtensions {

using platform::GameObject;
using platform::Quat;
using platform::Transform;
using platform::Vec3;

/// Creates the pool of `prefab` with `initialPoolSize` idle instances (none by default).
inline void CreatePool(const PoolTemplate& prefab, int initialPoolSize = 0) {
    VanObjectPoolManager::CreatePool(prefab, initialPoolSize);
}

inline GameObject* Spawn(const PoolTemplate& prefab, Transform* parent, const Vec3& position,
                         const Quat& rotation) {
    return VanObjectPoolManager::Spawn(prefab, parent, position, rotation);
}
inline GameObject* Spawn(const PoolTemplate& prefab, Transform* parent, const Vec3& position) {
    return VanObjectPoolManager::Spawn(prefab, parent, position);
}
inline GameObject* Spawn(const PoolTemplate& prefab, const Vec3& position, const Quat& rotation) {
    return VanObjectPoolManager::Spawn(prefab, position, rotation);
}
inline GameObject* Spawn(const PoolTemplate& prefab, Transform* parent) {
    return VanObjectPoolManager::Spawn(prefab, parent);
}
inline GameObject* Spawn(const PoolTemplate& prefab, const Vec3& position) {
    return VanObjectPoolManager::Spawn(prefab, position);
}
inline GameObject* Spawn(const PoolTemplate& prefab) {
    return VanObjectPoolManager::Spawn(prefab);
}
template <class T>
T* Spawn(const ComponentTemplate<T>& prefab, Transform* parent, const Vec3& position, const Quat& rotation) {
    return VanObjectPoolManager::Spawn(prefab, parent, position, rotation);
}
template <class T>
T* Spawn(const ComponentTemplate<T>& prefab, Transform* parent, const Vec3& position) {
    return VanObjectPoolManager::Spawn(prefab, parent, position);
}
template <class T>
T* Spawn(const ComponentTemplate<T>& prefab, const Vec3& position, const Quat& rotation) {
    return VanObjectPoolManager::Spawn(prefab, position, rotation);
}
template <class T>
T* Spawn(const ComponentTemplate<T>& prefab, Transform* parent) {
    return VanObjectPoolManager::Spawn(prefab, parent);
}
template <class T>
T* Spawn(const ComponentTemplate<T>& prefab, const Vec3& position) {
    return VanObjectPoolManager::Spawn(prefab, position);
}
template <class T>
T* Spawn(const ComponentTemplate<T>& prefab) {
    return VanObjectPoolManager::Spawn(prefab);
}

/// Returns a live instance to its pool; destroys an object no pool knows.
inline void Recycle(GameObject* obj) {
    VanObjectPoolManager::Recycle(obj);
}
inline void Recycle(platform::Component* obj) {
    VanObjectPoolManager::Recycle(obj);
}
/// Recycles the component's object after `delay` seconds of real time, then calls
/// `onComplete` (when given). Keyed "particleDelayedDestroyRoutine<id>" with the component's
/// instance identifier, so a second delayed recycle of the same component while one is pending is
/// refused by the keyed runner; a pending one never fires once the pool manager is destroyed.
void Recycle(platform::Component* obj, float delay, std::function<void()> onComplete = {});
/// The key of the delayed recycle of `obj`.
std::string DelayedRecycleKey(const platform::Component& obj);

inline void RecycleAll(const PoolTemplate& prefab) {
    VanObjectPoolManager::RecycleAll(prefab);
}
inline int CountPooled(const PoolTemplate& prefab) {
    return VanObjectPoolManager::CountPooled(prefab);
}
inline int CountSpawned(const PoolTemplate& prefab) {
    return VanObjectPoolManager::CountSpawned(prefab);
}

/// Live instances of `prefab` into `list`, after its contents when `appendList`.
inline std::vector<GameObject*>& GetSpawned(const PoolTemplate& prefab, std::vector<GameObject*>& list,
                                            bool appendList) {
    return VanObjectPoolManager::GetSpawned(prefab, list, appendList);
}
/// Live instances of `prefab` in place of the contents of `list`.
inline std::vector<GameObject*>& GetSpawned(const PoolTemplate& prefab, std::vector<GameObject*>& list) {
    return VanObjectPoolManager::GetSpawned(prefab, list, false);
}
/// Live instances of `prefab` in a new list.
inline std::vector<GameObject*> GetSpawned(const PoolTemplate& prefab) {
    std::vector<GameObject*> list;
    VanObjectPoolManager::GetSpawned(prefab, list, false);
    return list;
}
template <class T>
std::vector<T*>& GetSpawned(const ComponentTemplate<T>& prefab, std::vector<T*>& list, bool appendList) {
    return VanObjectPoolManager::GetSpawned(prefab, list, appendList);
}
template <class T>
std::vector<T*>& GetSpawned(const ComponentTemplate<T>& prefab, std::vector<T*>& list) {
    return VanObjectPoolManager::GetSpawned(prefab, list, false);
}
template <class T>
std::vector<T*> GetSpawned(const ComponentTemplate<T>& prefab) {
    std::vector<T*> list;
    VanObjectPoolManager::GetSpawned(prefab, list, false);
    return list;
}

/// Idle instances of `prefab`, in the same three forms.
inline std::vector<GameObject*>& GetPooled(const PoolTemplate& prefab, std::vector<GameObject*>& list,
                                           bool appendList) {
    return VanObjectPoolManager::GetPooled(prefab, list, appendList);
}
inline std::vector<GameObject*>& GetPooled(const PoolTemplate& prefab, std::vector<GameObject*>& list) {
    return VanObjectPoolManager::GetPooled(prefab, list, false);
}
inline std::vector<GameObject*> GetPooled(const PoolTemplate& prefab) {
    std::vector<GameObject*> list;
    VanObjectPoolManager::GetPooled(prefab, list, false);
    return list;
}
template <class T>
std::vector<T*>& GetPooled(const ComponentTemplate<T>& prefab, std::vector<T*>& list, bool appendList) {
    return VanObjectPoolManager::GetPooled(prefab, list, appendList);
}
template <class T>
std::vector<T*>& GetPooled(const ComponentTemplate<T>& prefab, std::vector<T*>& list) {
    return VanObjectPoolManager::GetPooled(prefab, list, false);
}
template <class T>
std::vector<T*> GetPooled(const ComponentTemplate<T>& prefab) {
    std::vector<T*> list;
    VanObjectPoolManager::GetPooled(prefab, list, false);
    return list;
}

inline void DestroyPooled(const PoolTemplate& prefab) {
    VanObjectPoolManager::DestroyPooled(prefab);
}
inline void DestroyAll(const PoolTemplate& prefab) {
    VanObjectPoolManager::DestroyAll(prefab);
}

} // namespace vantor::ObjectPoolExtensions
