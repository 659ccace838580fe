/*
 * Bridges the attribution SDK, the backend client and the tracking-consent prompt. Start registers
 * the controller as the SDK's receiver; the conversion data then comes back as JSON text, is
 * filtered, is stored on a first launch and ends in SetAttribution, which keeps the status, asks
 * the backend to update the player and raises DeeplinkCheckCompleted. Consent reports take a
 * second path: prompt details sit in static fields until a callback, deferred until the backend
 * client is initialized, sends them with the decision. Backend values are read through
 * VanGm::Config(), which can be null, so the code checks it before each use.
 */
#include "analytics/VanGMAppsFlyerController.h"

#include "backend/VanGm.h"
#include "backend/VanGmConfig.h"
#include "backend/VanGmControllerBase.h"
#include "backend/VanGmIDFAController.h"
#include "backend/VanGmReporting.h"
#include "foundation/DeviceUtility.h"
#include "platform/device/Device.h"
#include "platform/json/Json.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/GameObject.h"

namespace vantor {

VanLog VanGMAppsFlyerController::Log("VanGMAppsFlyerController", DebugLevels::Debug);

void VanGMAppsFlyerController::ResetStatics() {
    _isAuthorizationInitiatedAtStart = false;
    _isInitialAuthorization = false;
    _authorizationCount = 0;
}

// Matched exactly and at the top level only; a key absent from the data is skipped without error.
// "af_status" must stay off this list, because onConversionDataSuccess reads it after the removal.
const std::vector<std::string> VanGMAppsFlyerController::_excludedFieldList = {
    "click_time",     "is_branded_link",   "ts",
    "agency",         "http_referrer",     "af_cpi",
    "cost_cents_USD", "is_universal_link", "install_time",
    "iscache",        "af_click_lookback", "af_r",
    "clickid",        "is_first_launch",   "redirect_response_data",
    "orig_cost",      "match_type",        "retargeting_conversion_type",
    "af_message",
};

namespace {

// Stored values of the backend client's configuration. They are read and written through
// VanGm::Config() when the client has created it, and directly otherwise: the configuration
// keeps no copy, so both ways meet in the same stored preferences.
constexpr const char* DeviceIdKey = "gmDeviceId";
constexpr const char* ConversionDataKey = "gmConversionData";
constexpr const char* IsAttributionUpdatedKey = "gmIsAttributionUpdated";

bool IsAttributionUpdated() {
    if (const VanGmConfig* config = VanGm::Config()) {
        return config->IsAttributionUpdated();
    }
    return platform::Prefs::GetInt(IsAttributionUpdatedKey, 0) == 1;
}

// Works before the backend client exists, so conversion data that arrives early is still kept.
void StoreConversionData(const std::string& text) {
    if (VanGmConfig* config = VanGm::Config()) {
        config->SetConversionData(text);
    } else {
        platform::Prefs::SetString(ConversionDataKey, text);
    }
}

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

} // namespace

VanGMAppsFlyerController::VanGMAppsFlyerController(std::string devToken,
                                                   AppsFlyerUniversalLinkingConfig universalLinkingConfig)
    : _devToken(std::move(devToken)), _universalLinkingConfig(std::move(universalLinkingConfig)) {}

VanGMAppsFlyerController::~VanGMAppsFlyerController() = default;

VanGMAppsFlyerController*
VanGMAppsFlyerController::Create(std::string devToken,
                                 AppsFlyerUniversalLinkingConfig universalLinkingConfig) {
    platform::GameObject* object = platform::GameObject::Create("VanGMAppsFlyerController");
    return object->AddComponent<VanGMAppsFlyerController>(std::move(devToken),
                                                          std::move(universalLinkingConfig));
}

// The flag is set before the event goes out, so a handler that queries it already sees true.
// Callers must store _afStatus first: "Organic" raises the event with true, an empty status with
// false. Passing false raises nothing, and passing true again raises the event again.
void VanGMAppsFlyerController::SetIsDeeplinkCheckCompleted(bool value) {
    _isDeeplinkCheckCompleted = value;
    if (value) {
        DeeplinkCheckCompleted.Invoke(!_afStatus.empty());
    }
}

void VanGMAppsFlyerController::OnAwake() {}

void VanGMAppsFlyerController::Start() {
    // The SDK is given this object as its receiver below, so it has to outlive the scene it was
    // created in.
    platform::GameObject::DontDestroyOnLoad(&gameObject());
    // Listens only while the answer is still open; a status decided earlier is not reported from
    // here. The token test prevents a second subscription, which would send each consent event
    // twice.
    if (VanGmIDFAController::IsAuthorizationNeeded() &&
        VanGmIDFAController::IDFAAuthorizationStatus() == IDFAAuthorizationStatus::NotDetermined &&
        !_authorizationToken) {
        _authorizationToken = VanGmIDFAController::AuthorizationStatusChanged.Subscribe(
            this, &VanGMAppsFlyerController::OnAuthorizationStatusChanged);
    }

    platform::AttributionSdk& sdk = platform::AttributionSdk::Instance();
    sdk.SetIsDebug(false);
    std::string id = platform::Prefs::GetString(DeviceIdKey);
    if (id.empty()) {
        id = DeviceUtility::GetDeviceUniqueId();
    }
    Log.Debug("Device ID: " + id, "Appsflyer Start");
    sdk.SetCustomerUserId(DeviceUtility::GetDeviceUniqueId());

    const std::string& bundleId = platform::Device::BundleId();
    if (bundleId.empty()) {
        Log.Warning("Appsflyer cannot be initialized since AndroidId cannot be found in the project.");
    } else {
        sdk.EnableCollectDeviceId(true);
        sdk.InitSdk(_devToken, bundleId, this);
    }
    sdk.StartSdk();

    // The callback captures nothing and uses static members only, so it does not depend on this
    // controller still existing when the backend becomes ready. Without a configuration nothing is
    // sent.
    VanGmControllerBase::DoAfterInitialized([] {
        const VanGmConfig* config = VanGm::Config();
        if (!config || !config->IsFirstSession()) {
            return;
        }
        Log.Debug("Sending first session report...");
        Report("FirstSession", {{"Source", config->GetNonEmptyRefSource()}});
        Log.Debug("First session report sent!");
    });
}

void VanGMAppsFlyerController::OnDestroy() {
    // The subscription refers to this object, so it must end before the object goes. The token is
    // empty when Start never subscribed, and clearing it makes a repeated call do nothing.
    if (_authorizationToken) {
        VanGmIDFAController::AuthorizationStatusChanged.Unsubscribe(_authorizationToken);
        _authorizationToken = {};
    }
}

void VanGMAppsFlyerController::onConversionDataSuccess(const std::string& conversionData) {
    platform::AttributionSdk& sdk = platform::AttributionSdk::Instance();
    Log.Debug("didReceiveConversionData", conversionData);
    Log.Debug("AppsFlyerId: " + sdk.GetAppsFlyerId());

    auto parsed = platform::Json::Parse(conversionData);
    if (!parsed || !parsed->is_object()) {
        // Unreadable data is no attribution: handled like the SDK's own failure report.
        Log.Error("Conversion data is not a JSON object and is ignored: " +
                  (parsed ? std::string("found ") + platform::Json::KindName(*parsed) : parsed.Error()));
        // Returning here leaves _afStatus, the stored data and the deep-link flag untouched, and
        // DeeplinkCheckCompleted is not raised.
        return;
    }
    nlohmann::json dictionary = std::move(parsed).Value();

    bool isFirstLaunch = false;
    // Read before the loop below, which erases this very key. A missing or non-boolean value, such
    // as the text "true", counts as not a first launch, so nothing is stored.
    if (auto it = dictionary.find("is_first_launch"); it != dictionary.end() && it->is_boolean()) {
        isFirstLaunch = it->get<bool>();
    }
    for (const std::string& key : _excludedFieldList) {
        dictionary.erase(key);
    }
    // An id already in the data wins; the SDK's own is filled in only when there is none.
    if (!dictionary.contains("appsFlyerId")) {
        dictionary["appsFlyerId"] = sdk.GetAppsFlyerId();
    }
    if (isFirstLaunch) {
        Log.Debug("First Launch, writing conversion data");
        StoreConversionData(platform::Json::Serialize(dictionary));
    }

    std::string afStatus;
    if (auto it = dictionary.find("af_status"); it != dictionary.end() && it->is_string()) {
        afStatus = it->get<std::string>();
    }
    SetAttribution(afStatus);
}

void VanGMAppsFlyerController::onConversionDataFail(const std::string& error) {
    Log.Debug("didReceiveConversionDataWithError", error);
}

void VanGMAppsFlyerController::onAppOpenAttribution(const std::string& attributionData) {
    Log.Debug("onAppOpenAttribution", attributionData);
    (void)platform::Json::Parse(attributionData);
}

void VanGMAppsFlyerController::onAppOpenAttributionFailure(const std::string& error) {
    Log.Debug("onAppOpenAttributionFailure", error);
}

void VanGMAppsFlyerController::SetAttribution(const std::string& afStatus) {
    _afStatus = afStatus;
    Log.Info(IsDeeplinkSession() ? "Valid Deeplink is FOUND!" : "Valid deeplink could NOT be found!");
    if (IsAttributionUpdated()) {
        Log.Debug("Attribution is ALREADY updated!");
    } else {
        // Deferred because the attribution may arrive before the backend client is up; completing
        // the check below does not depend on it.
        VanGm::DoAfterInitialized([] {
            if (VanGmReporting* reporting = VanGm::Reporting()) {
                reporting->UpdatePlayerAttribution();
            }
        });
    }
    SetIsDeeplinkCheckCompleted(true);
}

// Starts from an explicit object, since a default JSON value is null: an empty list sends {}. When
// a name occurs twice, the last value wins.
void VanGMAppsFlyerController::Report(const std::string& eventName, const EventValues& eventValues) {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : eventValues) {
        values[key] = value;
    }
    platform::AttributionSdk::Instance().SendEvent(eventName, values);
}

void VanGMAppsFlyerController::SendLevelReachedEvent(int levelReached) {
    Log.Debug("Sending level reached event: " + std::to_string(levelReached));
    // The level goes into the event's name, so level 12 sends "level_reached_12" with an empty
    // object.
    Report("level_reached_" + std::to_string(levelReached), {});
}

std::string VanGMAppsFlyerController::DictToStr(const EventValues& dictionary) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : dictionary) {
        object[key] = value;
    }
    // Bytes that are not valid UTF-8 are replaced; the default handler would throw instead.
    // Without indentation the text stays on one line: b=1, a=2 becomes {"b":"1","a":"2"}.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void VanGMAppsFlyerController::OnAuthorizationStatusChanged(IDFAAuthorizationStatus status) {
    const std::string name = StatusName(status);
    Log.Debug("Report Authorization status: ", name);
    ReportAuthorizationEvent(name);
}

void VanGMAppsFlyerController::OnIDFANativeUiAuthorizationInitiated(bool atStart, bool isInitial, int count) {
    // Stored before reporting and kept for the decision that follows: after (true, false, 2), both
    // "Initiated" and a later "Denied" for that prompt carry AtStart "True", IsInitial "False" and
    // Count "2".
    _isAuthorizationInitiatedAtStart = atStart;
    _isInitialAuthorization = isInitial;
    _authorizationCount = count;
    ReportAuthorizationEvent("Initiated");
}

void VanGMAppsFlyerController::ReportAuthorizationEvent(const std::string& decision) {
    // `decision` is copied into the callback, which may run after the caller's string is gone. The
    // static prompt details are read when it runs, not when it was queued.
    VanGm::DoAfterInitialized([decision] {
        const VanGmConfig* config = VanGm::Config();
        const std::string abTestId = std::to_string(config ? config->AbTestId() : 0);
        const std::string abTestGroup = std::to_string(config ? config->AbTestGroup() : 0);
        const std::string atStart = BoolText(_isAuthorizationInitiatedAtStart);
        const std::string isInitial = BoolText(_isInitialAuthorization);
        const std::string count = std::to_string(_authorizationCount);
        Log.Debug("ATTNativeOverlay event Reported!\nAbTestId: " + abTestId +
                  "\nAbTestGroup: " + abTestGroup + "\nResult: " + decision + "\nAtStart: " + atStart +
                  "\nIsInitial: " + isInitial + "\nCount: " + count);
        Report("ATTNativeOverlay", {{"AbTestId", abTestId},
                                    {"AbTestGroup", abTestGroup},
                                    {"Result", decision},
                                    {"AtStart", atStart},
                                    {"IsInitial", isInitial},
                                    {"Count", count}});
    });
}

std::string VanGMAppsFlyerController::StatusName(IDFAAuthorizationStatus status) {
    switch (status) {
    case IDFAAuthorizationStatus::NotNecessary:
        return "NotNecessary";
    case IDFAAuthorizationStatus::NotDetermined:
        return "NotDetermined";
    case IDFAAuthorizationStatus::Restricted:
        return "Restricted";
    case IDFAAuthorizationStatus::Denied:
        return "Denied";
    case IDFAAuthorizationStatus::Authorized:
        return "Authorized";
    }
    // Reached only by a value outside the enumeration, for example 7, which is reported as "7".
    return std::to_string(static_cast<int32_t>(status));
}

} // namespace vantor
