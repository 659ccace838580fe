#pragma once
// The player's attributes sent to the backend: purchases ("payment"), the A/B test assignment,
// the push token, the advertising id and the install attribution. Owns the session reporter and
// forwards the game's ad calls to it. Attribution, push token and advertising id retry every
// 10 s of real time until they arrive; stored flags in VanGmConfig make each go out once per
// install. One request of each kind at a time (derived routine keys). Main thread only.
#include "backend/AdFormat.h"
#include "backend/IDFAAuthorizationStatus.h"
#include "backend/ImpressionData.h"
#include "backend/VanGmSessionReporting.h"
#include "foundation/VanLog.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"
#include "platform/scene/StaticState.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vantor {

class VanGmReporting {
public:
    static constexpr float _retryInterval = 10;
    /// A payment's outcome: success and the parsed response (null when there is none).
    using PaymentCallback = std::function<void(bool success, const nlohmann::json& response)>;

    /// Subscribes to the advertising-id arrival (and to the tracking status while it is
    /// NotDetermined) and creates the session reporter.
    VanGmReporting();
    ~VanGmReporting();
    VanGmReporting(const VanGmReporting&) = delete;
    VanGmReporting& operator=(const VanGmReporting&) = delete;

    /// The payment request is running.
    bool IsPaymentInProgress() const;
    void SaveAdWatched(const ImpressionData& impressionData) {
        _sessionReporting->SaveAdWatched(impressionData);
    }
    void SaveAdWatched(AdFormat adFormat) { _sessionReporting->SaveAdWatched(adFormat); }
    void UpdateEstimatedAdRevenue(double revenue, AdFormat adFormat) {
        _sessionReporting->UpdateEstimatedAdRevenue(revenue, adFormat);
    }
    VanGmSessionReporting& SessionReporting() { return *_sessionReporting; }

    /// Once the client is initialized: an empty receipt writes "Receipt is EMPTY!" and calls
    /// back false; otherwise sends "payment" (`price` is a decimal number text sent with all its
    /// digits, left out when absent, as is `currency`). Not retried; `callback` may be empty.
    void Payment(bool isSubscription, const std::string& receipt, bool userInitiated,
                 std::optional<std::string> price, std::optional<std::string> currency,
                 PaymentCallback callback);
    /// Sends the stored conversion data once per install ("updatePlayerAppsFlyerAttributes") and
    /// stores the referral values of the answer; retried every 10 s until it arrives.
    void UpdatePlayerAttribution();
    /// Once the client is initialized, sends the push token once per install; `oneSignalId` is
    /// only logged. Retried every 10 s until it arrives.
    void UpdatePushToken(const std::string& pushToken, const std::string& oneSignalId);
    /// Sends the A/B test assignment; `callback` (may be empty) gets whether the answer was
    /// HTTP 200. Not retried.
    void UpdateAbTestAttributes(int abTestId, int abTestGroup, std::function<void(bool)> callback);
    /// A usable advertising id arrived: once the controller is ready, sent on the first run only.
    void OnAdvertisingIdReceived();
    /// The tracking status arrived: stops listening; Authorized resends the advertising id.
    void OnAuthorizationStatusChanged(IDFAAuthorizationStatus status);
    /// Sends the advertising id (queued behind initialization when needed); unless
    /// `skipAdvertisingIdUpdated`, not when it was sent before. Retried every 10 s until it
    /// arrives.
    void UpdatePlayerAdvertisingId(bool skipAdvertisingIdUpdated);

    /// The parsed body of the last attribution answer.
    static const nlohmann::json& AppsFlyerAttributionParameters() { return _appsFlyerAttributionParameters; }
    static void ClearAppsFlyerAttributionParameters() { _appsFlyerAttributionParameters = nlohmann::json(); }

    VanLog Log{"VanGm", DebugLevels::Debug};

private:
    platform::Routine PaymentRoutine(bool isSubscription, std::string receipt, bool userInitiated,
                                     std::optional<std::string> price, std::optional<std::string> currency,
                                     PaymentCallback callback);
    platform::Routine UpdatePlayerAdjustAttributionRoutine();
    platform::Routine UpdatePushTokenRoutine(std::string pushToken, std::string oneSignalId);
    platform::Routine UpdateAbTestAttributesCoroutine(int abTestId, int abTestGroup,
                                                      std::function<void(bool)> callback);
    platform::Routine ReportAdvertisingIdCoroutine(bool skipAdvertisingIdUpdated);

    static inline nlohmann::json _appsFlyerAttributionParameters;
    std::string _paymentRoutineKey;
    std::unique_ptr<VanGmSessionReporting> _sessionReporting;
    platform::EventToken _advertisingIdToken;
    platform::EventToken _authorizationToken;

    static inline const bool _staticReset =
        platform::StaticState::Register("VanGmReporting", &ClearAppsFlyerAttributionParameters);
};

} // namespace vantor
