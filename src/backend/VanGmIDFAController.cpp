/*
 * Answers tracking-permission requests on a build where no prompt can appear, so a request ends in
 * the caller's callback, a raised event or nothing. The four remote variables exist between
 * Initialize and Reset; outside that span the accessors return null and the request methods fall
 * back to fixed choices. TryToInitiateAuthorization hands its callback to ExecuteCallback through
 * shared static state, so one callback at most is pending. The flags and the try count live in
 * Prefs and outlast Reset.
 */
#include "backend/VanGmIDFAController.h"

#include "platform/prefs/Prefs.h"

namespace vantor {

using platform::Prefs;

platform::Event<vantor::IDFAAuthorizationStatus> VanGmIDFAController::AuthorizationStatusChanged;
platform::Event<bool, bool> VanGmIDFAController::IDFACustomUiAuthorizationInitiated;
platform::Event<bool, bool, int> VanGmIDFAController::IDFANativeUiAuthorizationInitiated;
VanLog VanGmIDFAController::_log("VanGmIDFAController", DebugLevels::Debug);

namespace {

struct RemoteSwitches {
    std::unique_ptr<RemoteInt> interval;
    std::unique_ptr<RemoteInt> initialThreshold;
    std::unique_ptr<RemoteBool> enabled;
    std::unique_ptr<RemoteBool> withCustomUi;
};

// Kept for the whole run and not destroyed at exit (a variable's destructor unsubscribes from
// the remote-settings provider); Reset destroys them.
RemoteSwitches& Switches() {
    static auto* switches = new RemoteSwitches();
    return *switches;
}

} // namespace

void VanGmIDFAController::Initialize() {
    RemoteSwitches& s = Switches();
    // The interval stands for all four variables, because they are created together here and
    // dropped together in Reset.
    if (!s.interval) {
        s.interval = std::make_unique<RemoteInt>("idfaAuthorizationInterval", 3);
        s.initialThreshold = std::make_unique<RemoteInt>("idfaAuthorizationInitialThreshold", 1);
        s.enabled = std::make_unique<RemoteBool>("idfaAuthorizationEnabled", true);
        s.withCustomUi = std::make_unique<RemoteBool>("idfaAuthorizationWithCustomUi", false);
    }
}

RemoteInt* VanGmIDFAController::IdfaAuthorizationInterval() {
    return Switches().interval.get();
}
RemoteInt* VanGmIDFAController::IdfaAuthorizationInitialThreshold() {
    return Switches().initialThreshold.get();
}
RemoteBool* VanGmIDFAController::IdfaAuthorizationEnabled() {
    return Switches().enabled.get();
}
RemoteBool* VanGmIDFAController::IdfaAuthorizationWithCustomUi() {
    return Switches().withCustomUi.get();
}

bool VanGmIDFAController::IsAuthorizationNeeded() {
    // The system prompt exists only on iOS, which this build does not target.
    _log.Debug("Request Authorization is ONLY avaliable in iOS");
    return false;
}

void VanGmIDFAController::TryToInitiateAuthorization(bool /*overrideInterval*/, bool /*atStart*/,
                                                     std::function<void()> callback) {
    // Stored before the check because ExecuteCallback reads the member; a callback still pending
    // from an earlier call is replaced.
    _callback = std::move(callback);
    if (!IsAuthorizationNeeded()) {
        ExecuteCallback();
    }
}

void VanGmIDFAController::TriggerRequestAuthorization(bool atStart, bool isInitial) {
    const RemoteBool* withCustomUi = IdfaAuthorizationWithCustomUi();
    // Before Initialize the null pointer counts as off, the same as the variable's default.
    const bool customUi = withCustomUi && withCustomUi->Value;
    if (!customUi) {
        RequestAuthorization(false, false);
        return;
    }
    IDFACustomUiAuthorizationInitiated.Invoke(atStart, isInitial);
}

void VanGmIDFAController::RequestAuthorization(bool /*atStart*/, bool /*isInitial*/) {
    const RemoteBool* enabledSwitch = IdfaAuthorizationEnabled();
    // Here a missing switch counts as on, again matching the variable's default of true.
    const bool enabled = !enabledSwitch || enabledSwitch->Value;
    if (!enabled || IDFAAuthorizationRequested()) {
        return;
    }
    // Set before asking, so any later call stops at the guard above.
    SetIDFAAuthorizationRequested(true);
    IsAuthorizationNeeded();
}

void VanGmIDFAController::ExecuteCallback() {
    // The member is emptied before the call, so a callback that starts a new request can store its
    // own callback without losing it on return. The explicit null is needed because a moved-from
    // std::function has an unspecified state.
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

// Pointers obtained earlier from the accessors dangle after this call, so fetch them again after
// the next Initialize.
void VanGmIDFAController::Reset() {
    RemoteSwitches& s = Switches();
    s.interval.reset();
    s.initialThreshold.reset();
    s.enabled.reset();
    s.withCustomUi.reset();
    _callback = nullptr;
    _status = vantor::IDFAAuthorizationStatus::NotNecessary;
    AuthorizationStatusChanged.Clear();
    IDFACustomUiAuthorizationInitiated.Clear();
    IDFANativeUiAuthorizationInitiated.Clear();
}

} // namespace vantor
