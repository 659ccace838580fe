/*
 * Sends a player's purchases, A/B test group, push token, advertising id and install attribution
 * to the tracker as form posts. Each kind has a coroutine that checks its preconditions, builds a
 * form from VanGm::CreateRequest plus the player id, posts it and suspends until the answer is in.
 * Attribution, push token and advertising id mark their success in VanGmConfig, and a failed
 * request calls the public method again later, so a retry repeats the checks. Payments and A/B
 * assignments hand their outcome to a callback instead. VanGm has to be initialized before a form
 * is built.
 */
#include "backend/VanGmReporting.h"

#include "backend/VanGm.h"
#include "backend/VanGmConfig.h"
#include "backend/VanGmControllerBase.h"
#include "backend/VanGmHelper.h"
#include "backend/VanGmIDFAController.h"
#include "backend/VanGmTransport.h"
#include "foundation/CoroutineController.h"

namespace vantor {

namespace {

// Joins code, error and body for the failure logs, because each alone can leave open whether the
// request broke off or the server refused it.
std::string FailureText(const platform::HttpRequest& request) {
    return "responseCode: " + std::to_string(request.ResponseCode()) + "\nerror: " + request.Error() +
           "\ntext: " + request.Body();
}

} // namespace

// When the tracking status is already decided, _authorizationToken stays empty and only the
// arrival of the id triggers a send.
VanGmReporting::VanGmReporting() {
    _advertisingIdToken = VanGmConfig::AdvertisingIdReceived.Subscribe([this] { OnAdvertisingIdReceived(); });
    if (VanGmIDFAController::IDFAAuthorizationStatus() == IDFAAuthorizationStatus::NotDetermined) {
        _authorizationToken = VanGmIDFAController::AuthorizationStatusChanged.Subscribe(
            [this](IDFAAuthorizationStatus status) { OnAuthorizationStatusChanged(status); });
    }
    _sessionReporting = std::make_unique<VanGmSessionReporting>();
}

VanGmReporting::~VanGmReporting() {
    VanGmConfig::AdvertisingIdReceived.Unsubscribe(_advertisingIdToken);
    VanGmIDFAController::AuthorizationStatusChanged.Unsubscribe(_authorizationToken);
}

// The key is not cleared when a payment ends, so the running check decides; an empty key means
// this object has started no payment yet.
bool VanGmReporting::IsPaymentInProgress() const {
    return !_paymentRoutineKey.empty() && CoroutineController::IsCoroutineRunning(_paymentRoutineKey);
}

// The lambda copies its arguments because it may run long after the caller's references are gone.
// A payment still waiting for initialization does not count as in progress, since its key is made
// only when the routine starts.
void VanGmReporting::Payment(bool isSubscription, const std::string& receipt, bool userInitiated,
                             std::optional<std::string> price, std::optional<std::string> currency,
                             PaymentCallback callback) {
    VanGm::DoAfterInitialized([=, this] {
        if (receipt.empty()) {
            Log.Error("Receipt is EMPTY!");
            if (callback) {
                callback(false, nlohmann::json());
            }
            return;
        }
        Log.Debug("Payment is started");
        platform::Routine routine =
            PaymentRoutine(isSubscription, receipt, userInitiated, price, currency, callback);
        // The key has to be taken before the move hands the routine over.
        _paymentRoutineKey = CoroutineController::GenerateKey(routine);
        CoroutineController::StartCoroutine(std::move(routine));
    });
}

// Parameters are taken by value so that the copies live in the coroutine frame across the wait.
// The answer has three outcomes: a code other than 200 gives false with a null response, a 200
// that GetServerResult refuses gives false with whatever was parsed, and an accepted one gives
// true with the parsed result.
platform::Routine VanGmReporting::PaymentRoutine(bool isSubscription, std::string receipt, bool userInitiated,
                                                 std::optional<std::string> price,
                                                 std::optional<std::string> currency,
                                                 PaymentCallback callback) {
    if (!VanGm::IsInitialized()) {
        Log.Error("Vantor GM is NOT initialized yet!", "PaymentRoutine");
        co_return;
    }
    Log.Debug(std::string("Payment:\nIsSubscription: ") + (isSubscription ? "True" : "False") +
              "\nPrice: " + price.value_or("") + "\nCurrency: " + currency.value_or("") +
              "\nIsNewPayment: " + (userInitiated ? "True" : "False") + "\nReceipt: " + receipt);
    platform::HttpForm form = VanGm::CreateRequest();
    form.Add("playerId", std::to_string(VanGm::PlayerId()));
    form.Add("isSubscription", isSubscription ? "1" : "0");
    form.Add("receipt", receipt);
    // An absent price adds no field, which differs from sending an empty text. A present one goes
    // out as given, so "4.99" never passes through a floating-point value.
    if (price) {
        form.Add("price", *price);
    }
    if (currency) {
        form.Add("currency", *currency);
    }
    form.Add("userInitiated", userInitiated ? "1" : "0");
    Log.Debug("Sending PAYMENT request");
    auto request =
        VanGmTransport::Post(VanGm::VanGmTrackerUrl + "/payment", form, platform::HttpRequestOptions{});
    co_await VanGmTransport::Completion(request);
    if (request->ResponseCode() != 200) {
        Log.Error("Payment REJECTED! responseCode: " + std::to_string(request->ResponseCode()) +
                  " errorCode: " + request->Body());
        if (callback) {
            callback(false, nlohmann::json());
        }
        co_return;
    }
    nlohmann::json parsed;
    // A 200 only means the request was answered; approval also needs a body that GetServerResult
    // accepts.
    if (VanGmHelper::GetServerResult(request->Body(), parsed)) {
        if (callback) {
            callback(true, parsed);
        }
        Log.Info("Payment APPROVED!");
    } else if (callback) {
        callback(false, parsed);
    }
}

void VanGmReporting::UpdatePlayerAttribution() {
    CoroutineController::StartCoroutine(UpdatePlayerAdjustAttributionRoutine());
}

// Only a request that was sent and failed is retried. The early returns schedule nothing, so a
// call made before initialization or before the conversion data is stored has to be made again by
// the caller.
platform::Routine VanGmReporting::UpdatePlayerAdjustAttributionRoutine() {
    VanGmConfig* config = VanGm::Config();
    if (!VanGm::IsInitialized() || !config) {
        Log.Error("Vantor GM is NOT initialized yet!", "UpdatePlayerAdjustAttributionRoutine");
        co_return;
    }
    if (config->ConversionData().empty()) {
        Log.Error("Conversion Data is EMPTY!");
        co_return;
    }
    if (config->IsAttributionUpdated()) {
        Log.Error("Player Attribution data is ALREADY updated!");
        co_return;
    }
    platform::HttpForm form = VanGm::CreateRequest();
    form.Add("playerId", std::to_string(VanGm::PlayerId()));
    form.Add("conversionData", config->ConversionData());
    platform::HttpRequestOptions options;
    options.timeoutSeconds = 10;
    Log.Debug("Sending UpdatePlayerAppsFlyerAttributes request");
    auto request =
        VanGmTransport::Post(VanGm::VanGmTrackerUrl + "/updatePlayerAppsFlyerAttributes", form, options);
    co_await VanGmTransport::Completion(request);
    // Fetched again because the config may have changed during the wait, so the pointer from
    // before it is not reused. The order of the conditions matters: without a config or a 200 the
    // body is not parsed, and _appsFlyerAttributionParameters keeps its earlier value.
    config = VanGm::Config();
    if (config && request->ResponseCode() == 200 &&
        VanGmHelper::GetServerResult(request->Body(), _appsFlyerAttributionParameters)) {
        config->SetIsAttributionUpdated(true);
        // Passes one value of the answer to the given config setter. A key missing from the answer
        // leaves the stored value as it was, so an answer with only refSource changes only that
        // one.
        auto store = [&](const char* key, void (VanGmConfig::*set)(const std::string&)) {
            if (auto it = _appsFlyerAttributionParameters.find(key);
                it != _appsFlyerAttributionParameters.end()) {
                (config->*set)(VanGmHelper::ValueText(*it));
            }
        };
        store("refSource", &VanGmConfig::SetRefSource);
        store("refCampaign", &VanGmConfig::SetRefCampaign);
        store("refAdGroup", &VanGmConfig::SetRefAdGroup);
        store("refCreative", &VanGmConfig::SetRefCreative);
        Log.Debug("Player Attribution data is updated successfully:\nRefSource:" + config->RefSource() +
                  "\nRefCampaign:" + config->RefCampaign() + "\nRefAdGroup:" + config->RefAdGroup() +
                  "\nRefCreative:" + config->RefCreative());
        co_return;
    }
    Log.Error("UpdatePlayerAppsFlyerAttribution FAILED!\n" + FailureText(*request));
    // Goes back through the public method, so the conversion data and the updated flag are read
    // afresh ten seconds later.
    CoroutineController::DoAfterGivenTime(_retryInterval, [this] { UpdatePlayerAttribution(); });
}

void VanGmReporting::UpdatePushToken(const std::string& pushToken, const std::string& oneSignalId) {
    Log.Debug("Token: " + pushToken + ", OneSignalId: " + oneSignalId, "UpdatePushToken");
    // Both strings are copied, since the start may be deferred until initialization.
    VanGm::DoAfterInitialized([this, pushToken, oneSignalId] {
        CoroutineController::StartCoroutine(UpdatePushTokenRoutine(pushToken, oneSignalId));
    });
}

platform::Routine VanGmReporting::UpdatePushTokenRoutine(std::string pushToken, std::string oneSignalId) {
    if (pushToken.empty()) {
        Log.Error("Push token can NOT be empty");
        co_return;
    }
    VanGmConfig* config = VanGm::Config();
    // The flag does not record which token was sent: once one has been accepted, a different token
    // is turned away here too.
    if (config && config->IsPushTokenSent()) {
        Log.Error("PushToken is ALREADY updated!", "UpdatePushTokenRoutine");
        co_return;
    }
    if (!VanGm::IsInitialized() || !config) {
        Log.Error("Vantor GM is NOT initialized yet!", "UpdatePushTokenRoutine");
        co_return;
    }
    platform::HttpForm form = VanGm::CreateRequest();
    form.Add("playerId", std::to_string(VanGm::PlayerId()));
    form.Add("pushToken", pushToken);
    platform::HttpRequestOptions options;
    options.timeoutSeconds = 10;
    auto request =
        VanGmTransport::Post(VanGm::VanGmTrackerUrl + "/updatePlayerPushAttributes", form, options);
    Log.Debug("Token: " + pushToken, "UpdatePushTokenRoutine");
    co_await VanGmTransport::Completion(request);
    nlohmann::json parsed;
    // The flag has to be set on the config in force after the wait. If there is none, even an
    // accepted answer takes the failure path and the token is sent again.
    config = VanGm::Config();
    if (config && request->ResponseCode() == 200 && VanGmHelper::GetServerResult(request->Body(), parsed)) {
        Log.Debug("Push Token is updated successfully");
        config->SetIsPushTokenSent(true);
        co_return;
    }
    Log.Error("Push Attributes Update FAILED!\n" + FailureText(*request));
    // The retry passes the initialization queue and the sent flag again, so it ends early if
    // another call delivered a token in the meantime.
    CoroutineController::DoAfterGivenTime(
        _retryInterval, [this, pushToken, oneSignalId] { UpdatePushToken(pushToken, oneSignalId); });
}

void VanGmReporting::UpdateAbTestAttributes(int abTestId, int abTestGroup,
                                            std::function<void(bool)> callback) {
    CoroutineController::StartCoroutine(
        UpdateAbTestAttributesCoroutine(abTestId, abTestGroup, std::move(callback)));
}

// No flag is stored for the assignment, so each call sends it again even if unchanged. Once the
// request is out, the callback runs after the wait with the result of VanGmTransport::Delivered.
platform::Routine VanGmReporting::UpdateAbTestAttributesCoroutine(int abTestId, int abTestGroup,
                                                                  std::function<void(bool)> callback) {
    if (!VanGm::IsInitialized()) {
        Log.Error("Vantor GM is NOT initialized yet!", "UpdateAbTestAttributesCoroutine");
        co_return;
    }
    platform::HttpForm form = VanGm::CreateRequest();
    form.Add("playerId", std::to_string(VanGm::PlayerId()));
    form.Add("abTestId", std::to_string(abTestId));
    form.Add("abTestGroup", std::to_string(abTestGroup));
    platform::HttpRequestOptions options;
    options.timeoutSeconds = 10;
    Log.Debug("Sending updatePlayerAbTestAttributes request");
    auto request =
        VanGmTransport::Post(VanGm::VanGmTrackerUrl + "/updatePlayerAbTestAttributes", form, options);
    co_await VanGmTransport::Completion(request);
    const bool ok = VanGmTransport::Delivered(*request);
    if (ok) {
        Log.Debug("AB Test Attributes is updated successfully");
    } else {
        Log.Error("AB Test update FAILED!");
    }
    if (callback) {
        callback(ok);
    }
}

void VanGmReporting::OnAdvertisingIdReceived() {
    // Waits for the controller, not for VanGm; the coroutine queues itself behind VanGm when that
    // is initialized later. Passing false lets the stored flag stop a second send.
    VanGmControllerBase::DoAfterInitialized([this] {
        VanGmConfig* config = VanGm::Config();
        if (config && config->IsFirstSession()) {
            UpdatePlayerAdvertisingId(false);
        } else {
            Log.Debug("Not First Session, Skip Advertiser Id Update");
        }
    });
}

// Stops listening at the first status of any kind, so this handler resends at most once per
// object. Resetting the token leaves the destructor an empty one.
void VanGmReporting::OnAuthorizationStatusChanged(IDFAAuthorizationStatus status) {
    VanGmIDFAController::AuthorizationStatusChanged.Unsubscribe(_authorizationToken);
    _authorizationToken = {};
    if (status == IDFAAuthorizationStatus::Authorized) {
        // True bypasses the sent flag, because an id delivered before authorization may differ
        // from the one held now.
        UpdatePlayerAdvertisingId(true);
    }
}

void VanGmReporting::UpdatePlayerAdvertisingId(bool skipAdvertisingIdUpdated) {
    CoroutineController::StartCoroutine(ReportAdvertisingIdCoroutine(skipAdvertisingIdUpdated));
}

// A blank id or ZeroAdvertisingId ends the routine silently with no retry, so a later event has to
// start it again. Before initialization the whole call is queued anew, not continued, and the id
// is therefore read afresh when it runs.
platform::Routine VanGmReporting::ReportAdvertisingIdCoroutine(bool skipAdvertisingIdUpdated) {
    VanGmConfig* config = VanGm::Config();
    if (!config) {
        co_return;
    }
    const std::string advertisingId = config->AdvertisingId();
    if (advertisingId.empty() || advertisingId == VanGmConfig::ZeroAdvertisingId) {
        co_return;
    }
    if (!VanGm::IsInitialized()) {
        Log.Error("Vantor GM is NOT initialized yet!", "ReportAdvertisingIdCoroutine");
        VanGm::DoAfterInitialized(
            [this, skipAdvertisingIdUpdated] { UpdatePlayerAdvertisingId(skipAdvertisingIdUpdated); });
        co_return;
    }
    // With false, a retry stops here if an authorized resend set the flag in the meantime; with
    // true, the id goes out whatever the flag says.
    if (!skipAdvertisingIdUpdated && config->IsAdvertisingIdUpdated()) {
        Log.Info("Advertising Id is ALREADY Sent!");
        co_return;
    }
    platform::HttpForm form = VanGm::CreateRequest();
    form.Add("playerId", std::to_string(VanGm::PlayerId()));
    form.Add("advertiserId", advertisingId);
    platform::HttpRequestOptions options;
    options.timeoutSeconds = 10;
    Log.Debug("Sending updatePlayerAdvertiserId request");
    auto request = VanGmTransport::Post(VanGm::VanGmTrackerUrl + "/updatePlayerAdvertiserId", form, options);
    co_await VanGmTransport::Completion(request);
    if (VanGmTransport::Delivered(*request)) {
        Log.Debug("Player Advertising Id is updated successfully");
        // Delivery ends the routine even when there is no config to hold the flag.
        if (VanGmConfig* current = VanGm::Config()) {
            current->SetIsAdvertisingIdUpdated(true);
        }
        co_return;
    }
    Log.Error("Player Advertising Id could NOT be updated! Retrying...");
    // Carries the argument along, so a forced resend stays forced through its retries.
    CoroutineController::DoAfterGivenTime(_retryInterval, [this, skipAdvertisingIdUpdated] {
        UpdatePlayerAdvertisingId(skipAdvertisingIdUpdated);
    });
}

} // namespace vantor
