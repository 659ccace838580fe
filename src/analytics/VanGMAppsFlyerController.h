#pragma once
// Connects the game to the attribution service through its SDK: starts the SDK with the device's
// id before the first frame, receives the install attribution (the conversion data) on every
// start, stores it on the first launch, hands it to the backend client until the backend has
// accepted it once, sends "FirstSession" on the first run and offers the small event call the
// tracking-consent overlay uses. A scene singleton that survives scene loads and is the SDK's
// receiver of conversion-data callbacks. Main thread only (the SDK calls back on it).
#include "analytics/AppsFlyerUniversalLinkingConfig.h"
#include "backend/IDFAAuthorizationStatus.h"
#include "foundation/SingletonBehaviour.h"
#include "foundation/VanLog.h"
#include "platform/event/Event.h"
#include "platform/scene/StaticState.h"
#include "platform/services/OutsideSdks.h"

#include <string>
#include <utility>
#include <vector>

namespace vantor {

class VanGMAppsFlyerController : public SingletonBehaviour<VanGMAppsFlyerController>,
                                 public platform::IConversionDataReceiver {
public:
    /// The values of an attribution event, in the order they are sent.
    using EventValues = std::vector<std::pair<std::string, std::string>>;

    /// The short-link settings (kept with the controller, as the SDK's set-up reads them).
    using AppsFlyerUniversalLinkingConfig = vantor::AppsFlyerUniversalLinkingConfig;

    /// Keys removed from the conversion data before it is stored, in this order.
    static const std::vector<std::string> _excludedFieldList;

    /// `devToken` is the attribution service's developer key for this game, a setting of the
    /// build (the analytics settings file); it is handed to the SDK only, never logged.
    explicit VanGMAppsFlyerController(std::string devToken,
                                      AppsFlyerUniversalLinkingConfig universalLinkingConfig = {});
    ~VanGMAppsFlyerController() override;

    /// Creates the object "VanGMAppsFlyerController" with the controller in the loaded scene (it
    /// moves itself to the scenes that survive loads). Requires a running engine.
    static VanGMAppsFlyerController* Create(std::string devToken,
                                            AppsFlyerUniversalLinkingConfig universalLinkingConfig = {});

    /// Raised when the attribution result has been processed, with whether the attribution
    /// status is not empty. Not raised in a run whose conversion data failed.
    platform::Event<bool> DeeplinkCheckCompleted;

    bool IsDeeplinkCheckCompleted() const { return _isDeeplinkCheckCompleted; }
    /// Setting true raises DeeplinkCheckCompleted(the attribution status is not empty).
    void SetIsDeeplinkCheckCompleted(bool value);
    /// True unless the attribution status is "Organic" (an empty status counts as true).
    bool IsDeeplinkSession() const { return _afStatus != "Organic"; }
    /// The attribution status of this install ("Organic" or the service's value; empty before
    /// the conversion data arrived or when it has none).
    const std::string& AfStatus() const { return _afStatus; }
    const std::string& DevToken() const { return _devToken; }
    const AppsFlyerUniversalLinkingConfig& UniversalLinkingConfig() const { return _universalLinkingConfig; }

    /// Nothing.
    void OnAwake() override;
    /// Starts the SDK: survive loads, listen to the tracking authorization when it is asked and
    /// undetermined, debug mode off, customer user id, initialization with the developer key and
    /// the bundle id (a warning and no initialization when the bundle id is empty), start; then,
    /// once the backend controller is ready, "FirstSession" on the first run after install.
    void Start() override;
    void OnDestroy() override;

    /// The conversion data (JSON text, on every start): filtered, stored on the first launch and
    /// passed to SetAttribution. Text that is not a JSON object is logged and handled as a
    /// conversion-data failure.
    void onConversionDataSuccess(const std::string& conversionData) override;
    /// Logged only ("didReceiveConversionDataWithError").
    void onConversionDataFail(const std::string& error) override;
    /// Logged ("onAppOpenAttribution"); the data is read and not used.
    void onAppOpenAttribution(const std::string& attributionData) override;
    /// Logged only ("onAppOpenAttributionFailure").
    void onAppOpenAttributionFailure(const std::string& error) override;

    /// Keeps the status, logs whether a deep link was found, hands the stored conversion data to
    /// the backend client once it is initialized unless the backend accepted it before, and
    /// completes the deep-link check.
    void SetAttribution(const std::string& afStatus);

    /// Sends an in-app event with these values to the attribution service.
    static void Report(const std::string& eventName, const EventValues& eventValues);
    /// "Sending level reached event: <level>" and the event "level_reached_<level>" without values.
    static void SendLevelReachedEvent(int levelReached);
    /// The values as a JSON object text, in their order.
    static std::string DictToStr(const EventValues& dictionary);

    /// The tracking status arrived: "Report Authorization status: " (the status name as the
    /// prefix) and the "ATTNativeOverlay" event with the status name as the result.
    void OnAuthorizationStatusChanged(IDFAAuthorizationStatus status);
    /// The system prompt is being shown: keeps its details and reports "Initiated".
    void OnIDFANativeUiAuthorizationInitiated(bool atStart, bool isInitial, int count);
    /// Once the backend client is initialized: the "ATTNativeOverlay" event with the A/B
    /// assignment, `decision` and the details of the last prompt.
    static void ReportAuthorizationEvent(const std::string& decision);

    /// The name of a tracking status as reports carry it ("NotNecessary", "Authorized", ...).
    static std::string StatusName(IDFAAuthorizationStatus status);

    /// Details of the last tracking-authorization prompt, sent with its event.
    static inline bool _isAuthorizationInitiatedAtStart = false;
    static inline bool _isInitialAuthorization = false;
    static inline int32_t _authorizationCount = 0;

    static VanLog Log;

    /// Forgets the details of the last prompt (with the rest of the process-wide state).
    static void ResetStatics();

private:
    std::string _devToken;
    AppsFlyerUniversalLinkingConfig _universalLinkingConfig;
    bool _isDeeplinkCheckCompleted = false;
    std::string _afStatus;
    platform::EventToken _authorizationToken;

    static inline const bool _staticReset =
        platform::StaticState::Register("VanGMAppsFlyerController", &ResetStatics);
};

} // namespace vantor
