#pragma once
// The client's single point for the permission to track the user across apps. Only iOS ever
// asks; on every other platform (this build included) a request completes at once without a
// prompt and the status stays NotNecessary. Main thread only.
#include "backend/IDFAAuthorizationStatus.h"
#include "backend/RemoteBool.h"
#include "backend/RemoteInt.h"
#include "foundation/VanLog.h"
#include "platform/event/Event.h"
#include "platform/scene/StaticState.h"

#include <functional>
#include <memory>

namespace vantor {

class VanGmIDFAController {
public:
    VanGmIDFAController() = delete;

    static constexpr const char* _idfaAuthorizationRequestedKey = "idfaAuthorizationRequested";
    static constexpr const char* _idfaAuthorizationTotalTryCountKey = "idfaAuthorizationTotalTryCount";
    static constexpr const char* _idfaAuthorizationInGameInitialShownKey =
        "idfaAuthorizationInGameInitialShown";

    /// The user answered the system prompt (never raised in this build).
    static platform::Event<vantor::IDFAAuthorizationStatus> AuthorizationStatusChanged;
    /// The game's own overlay should be shown before the system prompt (atStart, isInitial).
    static platform::Event<bool, bool> IDFACustomUiAuthorizationInitiated;
    /// The system prompt is being shown (atStart, isInitial, count); never raised in this build.
    static platform::Event<bool, bool, int> IDFANativeUiAuthorizationInitiated;

    /// Creates the four remote variables ("idfaAuthorizationInterval" 3,
    /// "idfaAuthorizationInitialThreshold" 1, "idfaAuthorizationEnabled" true,
    /// "idfaAuthorizationWithCustomUi" false). Run once at start-up, after the first scene has
    /// loaded; later calls keep the existing ones.
    static void Initialize();
    /// False on every platform of this build, after the debug line "Request Authorization is
    /// ONLY avaliable in iOS".
    static bool IsAuthorizationNeeded();
    /// Stores `callback`, asks IsAuthorizationNeeded and, as no prompt is needed, runs the
    /// callback before returning (ExecuteCallback).
    static void TryToInitiateAuthorization(bool overrideInterval, bool atStart,
                                           std::function<void()> callback);
    /// With the remote switch "idfaAuthorizationWithCustomUi" off: RequestAuthorization(false,
    /// false); on: raises IDFACustomUiAuthorizationInitiated(atStart, isInitial).
    static void TriggerRequestAuthorization(bool atStart, bool isInitial);
    /// When "idfaAuthorizationEnabled" holds true and the stored flag is not set yet: sets the
    /// flag and asks IsAuthorizationNeeded; otherwise nothing. The overlay's allow button.
    static void RequestAuthorization(bool atStart, bool isInitial);
    /// Runs the stored callback, if any, then clears it. The overlay's later button.
    static void ExecuteCallback();

    /// The current status: NotNecessary for the whole run in this build.
    static vantor::IDFAAuthorizationStatus IDFAAuthorizationStatus() { return _status; }

    // Stored preferences (1 = true).
    static bool IDFAAuthorizationRequested();
    static void SetIDFAAuthorizationRequested(bool value);
    static bool IDFAAuthorizationInGameInitialShown();
    static void SetIDFAAuthorizationInGameInitialShown(bool value);
    static int IDFAAuthorizationTotalTryCount();
    static void SetIDFAAuthorizationTotalTryCount(int value);

    /// The remote variables (nullptr before Initialize).
    static RemoteInt* IdfaAuthorizationInterval();
    static RemoteInt* IdfaAuthorizationInitialThreshold();
    static RemoteBool* IdfaAuthorizationEnabled();
    static RemoteBool* IdfaAuthorizationWithCustomUi();

    /// Forgets the remote variables, the callback and every subscriber (process start).
    static void Reset();

    static VanLog _log;

private:
    static inline std::function<void()> _callback;
    static inline vantor::IDFAAuthorizationStatus _status = vantor::IDFAAuthorizationStatus::NotNecessary;

    static inline const bool _staticReset = platform::StaticState::Register("VanGmIDFAController", &Reset);
};

} // namespace vantor
