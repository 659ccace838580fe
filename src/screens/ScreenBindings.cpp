/*
 * Returns the shared static entries to their unset state, so bindings from one test do not leak
 * into the next. Event pointers are only dropped: nothing is deleted, and existing subscriptions
 * stay with their events.
 */
#include "screens/ScreenBindings.h"

namespace stompix {

void ScreenBindings::Reset() {
    InsufficientFundOccured = nullptr;
    PlayerTakeDamage = nullptr;
    UpdateRequired = nullptr;
    IDFACustomUiAuthorizationInitiated = nullptr;
    AuthorizationStatusChanged = nullptr;
    RequestAuthorization = nullptr;
    ExecuteAuthorizationCallback = nullptr;
    DoAfterBackendInitialized = nullptr;
    AbTestId = nullptr;
    AbTestGroup = nullptr;
    OpenStorePage = nullptr;
    ConnectivityStatusChanged = nullptr;
    RemoteString = nullptr;
    AnalyticsEvent = nullptr;
    AttributionEvent = nullptr;
    SetMasterVolume = nullptr;
    PlayParticle = nullptr;
}

} // namespace stompix
