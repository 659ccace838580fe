/*
 * Brings up the social SDK and activates the app once the tracking permission is settled.
 * Initialize reaches OnInitialize either directly or through InitCallback, depending on whether
 * the SDK is already running. OnInitialize sets the tracking flag and activates, or subscribes and
 * leaves both steps to OnAuthorizationStatusChanged. The static _authorizationToken links those
 * two methods and marks the pending subscription.
 */
#include "analytics/VanFacebookController.h"

#include "backend/VanGmIDFAController.h"
#include "platform/services/OutsideSdks.h"
#include "platform/time/Time.h"

namespace vantor {

VanLog VanFacebookController::_log("VanFacebookController", DebugLevels::Debug);

namespace {

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

} // namespace

void VanFacebookController::Initialize() {
    platform::SocialSdk& sdk = platform::SocialSdk::Instance();
    if (sdk.IsInitialized()) {
        OnInitialize();
        _log.Debug("Facebook SDK is already INITIALIZED!", "Initialize");
        return;
    }
    sdk.Init(&VanFacebookController::InitCallback, &VanFacebookController::OnHideUnity);
    _log.Debug("Initializing Facebook SDK", "Initialize");
}

void VanFacebookController::InitCallback() {
    // Being called back does not by itself mean success, so the SDK is asked for its state.
    const bool initialized = platform::SocialSdk::Instance().IsInitialized();
    _log.Debug(std::string("Facebook initialize result: ") + BoolText(initialized));
    if (initialized) {
        OnInitialize();
    } else {
        _log.Error("Failed to Initialize the Facebook SDK");
    }
}

void VanFacebookController::OnHideUnity(bool isGameShown) {
    // Showing the game again sets the scale to 1 outright; a different scale in force before the
    // SDK's screen appeared is not restored.
    platform::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

void VanFacebookController::OnInitialize() {
    platform::SocialSdk& sdk = platform::SocialSdk::Instance();
    if (VanGmIDFAController::IsAuthorizationNeeded()) {
        const IDFAAuthorizationStatus status = VanGmIDFAController::IDFAAuthorizationStatus();
        // Returning here skips ActivateApp as well, so no activation event goes out before the
        // player has decided.
        if (status == IDFAAuthorizationStatus::NotDetermined) {
            _log.Debug("Wait for authorization!");
            // One subscription at a time, however often initialization is reported.
            VanGmIDFAController::AuthorizationStatusChanged.Unsubscribe(_authorizationToken);
            _authorizationToken =
                VanGmIDFAController::AuthorizationStatusChanged.Subscribe(&OnAuthorizationStatusChanged);
            return;
        }
        // Denied, Restricted and NotNecessary all give false here; only Authorized allows
        // tracking.
        const bool enabled = status == IDFAAuthorizationStatus::Authorized;
        _log.Debug(std::string("AdvertiserTrackingEnabled: ") + BoolText(enabled));
        sdk.SetAdvertiserTrackingEnabled(enabled);
    } else {
        // Where the platform asks for no authorization, tracking counts as allowed.
        sdk.SetAdvertiserTrackingEnabled(true);
    }
    ActivateApp();
}

void VanFacebookController::ActivateApp() {
    platform::SocialSdk::Instance().ActivateApp();
    _log.Info("Facebook activated");
}

void VanFacebookController::OnAuthorizationStatusChanged(IDFAAuthorizationStatus idfaAuthorizationStatus) {
    // Dropping the subscription first makes this a one-time reaction: later status changes neither
    // alter the flag nor activate the app again. The flag is then set before ActivateApp, the same
    // order as in OnInitialize.
    VanGmIDFAController::AuthorizationStatusChanged.Unsubscribe(_authorizationToken);
    _authorizationToken = {};
    const bool enabled = idfaAuthorizationStatus == IDFAAuthorizationStatus::Authorized;
    _log.Debug(std::string("FacebookAdvertiserTrackingEnabled: ") + BoolText(enabled));
    platform::SocialSdk::Instance().SetAdvertiserTrackingEnabled(enabled);
    ActivateApp();
}

} // namespace vantor
