/*
 * Signals in two stages that settings have arrived or are missing: the received event fires at
 * once, the initialized event after a fixed update.
 */
#include "backend/VanRemoteSettingsProvider.h"

#include "foundation/CoroutineController.h"

#include <memory>

namespace vantor {

void VanRemoteSettingsProvider::DoAfterInitialized(std::function<void()> action) {
    if (_isInitialized) {
        if (action) {
            action();
        }
        return;
    }
    // The handler needs its own token to unsubscribe, but the token exists only once Subscribe
    // returns, hence the shared holder.
    auto token = std::make_shared<platform::EventToken>();
    *token = Initialized.Subscribe([this, token, action = std::move(action)](bool) {
        Initialized.Unsubscribe(*token);
        if (action) {
            action();
        }
    });
}

void VanRemoteSettingsProvider::SetRemoteSettingsReceived(bool isSuccess) {
    _isRemoteSettingsReceived = isSuccess;
    RemoteSettingsReceived.Invoke(isSuccess);
    CoroutineController::DoAfterFixedUpdate(
        [this, isSuccess] {
            _isInitialized = true;
            Initialized.Invoke(isSuccess);
        },
        std::string(InitializationKey), false);
}

} // namespace vantor
