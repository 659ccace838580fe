#include "backend/VanGmIDFAController.h"

#include "platform/prefs/Prefs.h"

namespace vantor {

using platform::Prefs;

platform::Event<vantor::IDFAAuthorizationStatus> VanGmIDFAController::AuthorizationStatusChanged;
platform::Event<bool, bool> VanGmIDFAController::IDFACustomUiAuthorizationInitiated;
platform::Event<bool, bool, int> VanGmIDFAController::IDFANativeUiAuthorizationInitiated;
VanLog VanGmIDFAController::_log("VanGmIDFAController", DebugLevels::Debug);

void VanGmIDFAController::Initialize() {
    if (!_idfaAuthorizationInterval) {
        _idfaAuthorizationInterval = std::make_unique<RemoteInt>("idfaAuthorizationInterval", 3);
        _idfaAuthorizationInitialThreshold =
            std::make_unique<RemoteInt>("idfaAuthorizationInitialThreshold", 1);
        _idfaAuthorizationEnabled = std::make_unique<RemoteBool>("idfaAuthorizationEnabled", true);
        _idfaAuthorizationWithCustomUi = std::make_unique<RemoteBool>("idfaAuthorizationWithCustomUi", false);
    }
}

bool VanGmIDFAController::IsAuthorizationNeeded() {
    // The system prompt exists only on iOS, which this build does not target.
    _log.Debug("Request Authorization is ONLY avaliable in iOS");
    return false;
}

void VanGmIDFAController::TryToInitiateAuthorization(bool /*overrideInterval*/, bool /*atStart*/,
                                                     std::function<void()> callback) {
    _callback = std::move(callback);
    if (!IsAuthorizationNeeded()) {
        ExecuteCallback();
    }
}

void VanGmIDFAController::TriggerRequestAuthorization(bool atStart, bool isInitial) {
    const bool customUi = _idfaAuthorizationWithCustomUi && _idfaAuthorizationWithCustomUi->Value;
    if (!customUi) {
        RequestAuthorization(false, false);
        return;
    }
    IDFACustomUiAuthorizationInitiated.Invoke(atStart, isInitial);
}

void VanGmIDFAController::RequestAuthorization(bool /*atStart*/, bool /*isInitial*/) {
    const bool enabled = !_idfaAuthorizationEnabled || _idfaAuthorizationEnabled->Value;
    if (!enabled || IDFAAuthorizationRequested()) {
        return;
    }
    SetIDFAAuthorizationRequested(true);
    IsAuthorizationNeeded();
}

void VanGmIDFAController::ExecuteCallback() {
    auto callback = std::move(_callback);
    _callback = nullptr;
    if (callback) {
        callback();
    }
}

bool VanGmIDFAController::IDFAAuthorizationRequested() {
    return Prefs::GetInt(_idfaAuthorizationRequestedKey, 0) == 1;
}
void VanGmIDFAController::SetIDFAAuthorizationRequested(bool value) {
    Prefs::SetInt(_idfaAuthorizationRequestedKey, value ? 1 : 0);
}
bool VanGmIDFAController::IDFAAuthorizationInGameInitialShown() {
    return Prefs::GetInt(_idfaAuthorizationInGameInitialShownKey, 0) == 1;
}
void VanGmIDFAController::SetIDFAAuthorizationInGameInitialShown(bool value) {
    Prefs::SetInt(_idfaAuthorizationInGameInitialShownKey, value ? 1 : 0);
}
int VanGmIDFAController::IDFAAuthorizationTotalTryCount() {
    return Prefs::GetInt(_idfaAuthorizationTotalTryCountKey, 0);
}
void VanGmIDFAController::SetIDFAAuthorizationTotalTryCount(int value) {
    Prefs::SetInt(_idfaAuthorizationTotalTryCountKey, value);
}

void VanGmIDFAController::Reset() {
    _idfaAuthorizationInterval.reset();
    _idfaAuthorizationInitialThreshold.reset();
    _idfaAuthorizationEnabled.reset();
    _idfaAuthorizationWithCustomUi.reset();
    _callback = nullptr;
    _status = vantor::IDFAAuthorizationStatus::NotNecessary;
    AuthorizationStatusChanged.Clear();
    IDFACustomUiAuthorizationInitiated.Clear();
    IDFANativeUiAuthorizationInitiated.Clear();
}

} // namespace vantor
