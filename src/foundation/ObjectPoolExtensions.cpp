#include "foundation/ObjectPoolExtensions.h"

#include "foundation/CoroutineController.h"

#include <algorithm>
#include <cstdint>

namespace vantor::ObjectPoolExtensions {

std::string DelayedRecycleKey(const platform::Component& obj) {
    // The component's identity is its life token: it stays allocated while any handle to the
    // component exists (the pending recycle holds one), so no other object can share it meanwhile.
    const auto id = reinterpret_cast<std::uintptr_t>(obj.Life().get());
    return "particleDelayedDestroyRoutine" + std::to_string(id);
}

void Recycle(platform::Component* obj, float delay, std::function<void()> onComplete) {
    if (!obj) {
        return;
    }
    std::string key = DelayedRecycleKey(*obj);
    auto& keys = VanObjectPoolManager::Instance()->CoroutineKeys;
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
        keys.push_back(key);
    }
    platform::Ref<platform::Component> target(obj);
    auto action = [key, target, onComplete = std::move(onComplete)] {
        auto& pending = VanObjectPoolManager::Instance()->CoroutineKeys;
        if (auto it = std::find(pending.begin(), pending.end(), key); it != pending.end()) {
            pending.erase(it);
        }
        if (platform::Component* component = target.Get()) {
            VanObjectPoolManager::Recycle(&component->gameObject());
        }
        if (onComplete) {
            onComplete();
        }
    };
    CoroutineController::DoAfterGivenTime(delay, std::move(action), key, false, true);
}

} // namespace vantor::ObjectPoolExtensions
