#pragma once
// Starts the social SDK when the app starts, tells it whether advertiser tracking is allowed and
// sends its app-activation event (the SDK's install and launch measurement). The engine runs
// Initialize once at start-up, after the first scene has loaded; nothing else calls this class.
// Main thread only.
#include "backend/IDFAAuthorizationStatus.h"
#include "foundation/VanLog.h"
#include "platform/event/Event.h"
#include "platform/scene/StaticState.h"

namespace vantor {

class VanFacebookController {
public:
    VanFacebookController() = delete;

    /// When the SDK is already initialized: OnInitialize, then the debug line "Facebook SDK is
    /// already INITIALIZED!". Otherwise starts the SDK's initialization with InitCallback and the
    /// hide callback and writes "Initializing Facebook SDK" (both with the prefix "Initialize").
    static void Initialize();
    /// The SDK finished initializing: "Facebook initialize result: True|False"; OnInitialize when
    /// it is initialized, otherwise the error line "Failed to Initialize the Facebook SDK" (no
    /// retry, no activation in this run).
    static void InitCallback();
    /// The SDK's screens cover the game (false) or uncover it (true): the time scale becomes 0
    /// while hidden and 1 when shown again.
    static void OnHideUnity(bool isGameShown);
    /// Sets the advertiser-tracking flag from the tracking authorization and activates the app;
    /// while the authorization is still undetermined, waits for it instead.
    static void OnInitialize();
    /// Sends the SDK's app-activation event; information line "Facebook activated".
    static void ActivateApp();
    /// The authorization arrived: stops listening, sets the flag (Authorized) and activates.
    static void OnAuthorizationStatusChanged(IDFAAuthorizationStatus idfaAuthorizationStatus);

    static VanLog _log;

    /// Forgets the subscription to the authorization (with the rest of the process-wide state;
    /// the event it was on is cleared there too).
    static void ResetStatics() { _authorizationToken = {}; }

private:
    static inline platform::EventToken _authorizationToken;
    static inline const bool _staticReset =
        platform::StaticState::Register("VanFacebookController", &ResetStatics);
};

} // namespace vantor
