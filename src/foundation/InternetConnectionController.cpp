/*
 * Turns polled reachability into two events. Initialize takes one reading at once and then starts
 * an endless routine that repeats it; both go through SetInternetReachability, which ignores an
 * unchanged kind and otherwise derives the connection flag. Deferred actions are simply one-shot
 * subscribers of StatusChanged, so they depend on that flag changing.
 */
#include "foundation/InternetConnectionController.h"

#include "foundation/CoroutineController.h"
#include "platform/device/Device.h"

#include <memory>

namespace vantor {

platform::Event<bool> InternetConnectionController::StatusChanged;
platform::Event<bool> InternetConnectionController::ConnectionSourceChanged;
VanLog InternetConnectionController::Log("InternetConnectionController", DebugLevels::Info);

void InternetConnectionController::SetHasConnection(bool value) {
    if (_hasConnection == value) {
        return;
    }
    _hasConnection = value;
    StatusChanged.Invoke(value);
}

void InternetConnectionController::SetInternetReachability(platform::NetworkReachability value) {
    if (_internetReachability == value) {
        return;
    }
    _internetReachability = value;
    // Raised before the flag is updated: going from no network to a local network reports false
    // here, then StatusChanged reports true.
    ConnectionSourceChanged.Invoke(_hasConnection);
    SetHasConnection(value == platform::NetworkReachability::ReachableViaCarrierDataNetwork ||
                     value == platform::NetworkReachability::ReachableViaLocalAreaNetwork);
}

void InternetConnectionController::Initialize() {
    if (_isInitialized) {
        return;
    }
    _isInitialized = true;
    SetInternetReachability(platform::Device::InternetReachability());
    CoroutineController::StartCoroutine(CheckInternetConnectionRoutine());
}

platform::Routine InternetConnectionController::CheckInternetConnectionRoutine() {
    while (true) {
        SetInternetReachability(platform::Device::InternetReachability());
        co_await platform::WaitForSecondsRealtime{1.0f};
    }
}

void InternetConnectionController::DoAfterConnectionAvailable(std::function<void()> action) {
    if (_hasConnection) {
        if (action) {
            action();
        }
        return;
    }
    // The token is only known after subscribing, so the handler reads it through a shared slot.
    auto token = std::make_shared<platform::EventToken>();
    *token = StatusChanged.Subscribe([token, action = std::move(action)](bool hasConnection) {
        if (!hasConnection) {
            return;
        }
        // Unsubscribing first keeps the action from running again if it causes another status
        // change itself.
        StatusChanged.Unsubscribe(*token);
        if (action) {
            action();
        }
    });
}

// Fields are written directly rather than through the setters, so no event is raised. Clearing
// StatusChanged also drops actions still waiting for a connection.
void InternetConnectionController::Reset() {
    StatusChanged.Clear();
    ConnectionSourceChanged.Clear();
    _hasConnection = false;
    _internetReachability = platform::NetworkReachability::NotReachable;
    _isInitialized = false;
}

} // namespace vantor
