#include "foundation/CoroutineWorker.h"

#include "foundation/CoroutineController.h"
#include "foundation/VanCoroutine.h"
#include "platform/scene/GameObject.h"

#include <algorithm>

namespace vantor {

platform::Ref<CoroutineWorker> CoroutineWorker::_instance;

CoroutineWorker::CoroutineWorker() {
    // Subscribed at creation rather than in Awake: a host made while a template is being built
    // gets its Awake late (or never), and must not miss a start.
    _startedToken = CoroutineController::CoroutineStarted.Subscribe(
        [this](VanCoroutine& handle) { ActiveCoroutines.push_back(handle.Key); });
    _finishedToken = CoroutineController::CoroutineFinished.Subscribe([this](VanCoroutine& handle, bool) {
        auto it = std::find(ActiveCoroutines.begin(), ActiveCoroutines.end(), handle.Key);
        if (it != ActiveCoroutines.end()) {
            ActiveCoroutines.erase(it);
        }
    });
}

CoroutineWorker::~CoroutineWorker() {
    Release();
}

CoroutineWorker* CoroutineWorker::Instance() {
    if (CoroutineWorker* worker = _instance.Get()) {
        return worker;
    }
    platform::GameObject* host = platform::GameObject::Create("_CoroutineWorker");
    CoroutineWorker* worker = host->AddComponent<CoroutineWorker>();
    platform::GameObject::DontDestroyOnLoad(host);
    _instance = worker;
    return worker;
}

void CoroutineWorker::OnDestroy() {
    Release();
}

void CoroutineWorker::Release() {
    if (_released) {
        return;
    }
    _released = true;
    CoroutineController::CoroutineStarted.Unsubscribe(_startedToken);
    CoroutineController::CoroutineFinished.Unsubscribe(_finishedToken);
    if (_instance.Get() == this || !_instance) {
        _instance.Reset();
        // The routines hosted here are gone with the host; so are their registrations.
        CoroutineController::ResetRegistry();
    }
}

} // namespace vantor
