/*
 * Hands out class numbers, passes coroutine calls to the current engine's scheduler, and turns a
 * changed enabled flag into the owning object's enable or disable path. The destructor takes the
 * component out of the engine's lists, which hold raw pointers.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Engine.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace platform {

Component::~Component() {
    if (Engine* e = Engine::Current()) {
        if (_routineCount > 0) {
            e->Routines().StopAllHostedBy(*this);
        }
        e->OnComponentDisabled(*this);
    }
}

int Component::TypeIdOf(const std::type_info& type) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, int> ids;
    std::lock_guard lock(mutex);
    // The size is read before the insert, so the first class gets 1 and 0 stays free for "not
    // asked yet"; a known class keeps its stored number.
    auto [it, added] = ids.emplace(type, static_cast<int>(ids.size()) + 1);
    return it->second;
}

Transform& Component::transform() const {
    return _gameObject->transform();
}

const std::string& Component::name() const {
    return _gameObject->name();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    // During a build just the flag changes; AwakeAndEnable reads it when the build ends.
    if (!_gameObject || !_gameObject->ActiveInHierarchy() || Engine::Current()->Building()) {
        return;
    }
    if (enabled && !_enabledState && _awoken) {
        _gameObject->EnableComponent(*this);
    } else if (!enabled && _enabledState) {
        _gameObject->DisableComponent(*this);
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return Engine::Current()->Routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    Engine::Current()->Routines().Stop(handle);
}

void Component::StopAllCoroutines() {
    Engine::Current()->Routines().StopAllHostedBy(*this);
}

} // namespace platform
