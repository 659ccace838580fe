/*
 * Ties a variable to the shared settings provider and drives its updates. The base constructor
 * takes a weak reference, and the typed constructor then calls Bind, which tries once and
 * subscribes. Each later arrival runs TryUpdateValue, which lets the typed class read its value
 * and then tells the listeners.
 */
#include "backend/RemoteVariable.h"

#include "backend/VanGm.h"
#include "backend/VanGmRemoteSettings.h"

namespace vantor {

RemoteVariable::RemoteVariable(std::string remoteKey) : _remoteKey(std::move(remoteKey)) {
    _provider = VanGm::SharedRemoteSettings();
}

RemoteVariable::~RemoteVariable() {
    // The handler captures this, so it has to be removed before the object ends; the token is
    // unset when Bind never subscribed.
    if (auto provider = _provider.lock(); provider && _token) {
        provider->RemoteSettingsReceived.Unsubscribe(_token);
    }
}

void RemoteVariable::Bind() {
    if (_remoteKey.empty()) {
        return;
    }
    TryUpdateValue(false);
    if (auto provider = _provider.lock()) {
        _token =
            provider->RemoteSettingsReceived.Subscribe([this](bool success) { TryUpdateValue(success); });
    }
}

VanGmRemoteSettings* RemoteVariable::Provider() const {
    // The returned pointer does not keep the provider alive, so use it at once and do not store
    // it.
    return _provider.lock().get();
}

void RemoteVariable::TryUpdateValue(bool) {
    VanGmRemoteSettings* provider = Provider();
    if (!provider || !provider->IsRemoteSettingsReceived()) {
        return;
    }
    if (!provider->HasKey(_remoteKey)) {
        _log.Error("Key: '" + _remoteKey + "' does not exist in VanRemoteSettings.");
        return;
    }
    UpdateValue();
    // The flag is set before the event, so listeners see the new value and IsUpdated() as true.
    _isUpdated = true;
    ValueUpdated.Invoke();
}

} // namespace vantor
