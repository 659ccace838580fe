/*
 * Routes reports from the game to the analytics connectors, queueing them until the backend client
 * is ready. Awake first builds the connectors, whose base constructor subscribes them to
 * AnalyticsControllerInitialized, and then calls Initialize, because a connector built after that
 * event would miss it. The callback given to VanGm raises the event and drains the queue through
 * ReportSent; later reports go straight to ReportSent. The flag, the queue and both events are
 * static, so they outlive a controller object and last until Reset.
 */
#include "analytics/VanAnalyticsController.h"

#include "analytics/VanEmberAnalyticsConnector.h"
#include "analytics/VanGameAnalyticsConnector.h"
#include "backend/VanGm.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/GameObject.h"

namespace vantor {

VanLog& VanAnalyticsController::Log() {
    static VanLog log("VanAnalyticsController", DebugLevels::Debug);
    return log;
}

VanAnalyticsController* VanAnalyticsController::Create() {
    platform::GameObject* object = platform::GameObject::Create("VanAnalyticsController");
    return object->AddComponent<VanAnalyticsController>();
}

bool VanAnalyticsController::FirstLevelCompleted() {
    return platform::Prefs::GetInt(FirstLevelCompletedKey, 0) == 1;
}

void VanAnalyticsController::SetFirstLevelCompleted(bool value) {
    platform::Prefs::SetInt(FirstLevelCompletedKey, value ? 1 : 0);
}

void VanAnalyticsController::Report(const std::string& eventName, std::optional<float> valueToSum,
                                    const OptionalParameters& parameters) {
    // HeldReport keeps its own copies, so the caller's strings and parameters may go away before
    // the broadcast.
    if (!_initialized) {
        _heldReports.push_back({eventName, valueToSum, parameters});
        return;
    }
    ReportSent.Invoke(eventName, valueToSum, parameters);
}

void VanAnalyticsController::ReportFirstLevelCompleted() {
    if (FirstLevelCompleted()) {
        return;
    }
    // Stored before reporting, so a listener that calls back in here finds the flag set and cannot
    // cause a second report.
    SetFirstLevelCompleted(true);
    Report("FirstLevelCompleted");
}

void VanAnalyticsController::TransferFacebookPref() {
    // The mere presence of the older key counts; its value is not read. The key stays in place, so
    // a later start repeats the same harmless write.
    if (platform::Prefs::HasKey(FacebookFirstLevelCompletedKey)) {
        Log().Debug("Replacing facebook level completed key.");
        SetFirstLevelCompleted(true);
    }
}

void VanAnalyticsController::Initialize() {
    Log().Debug("Initializing the controller.");
    TransferFacebookPref();
    VanGm::DoAfterInitialized([] {
        if (_initialized) {
            return; // a second controller in the same run changes nothing
        }
        // Raised before the event and before "FirstOpen", so that report takes the direct path in
        // Report instead of joining the queue behind older ones. With A and B held on a first
        // session, the order is "FirstOpen", A, B.
        _initialized = true;
        AnalyticsControllerInitialized.Invoke();
        // The connectors listen from here on, so "FirstOpen" reaches them, ahead of what was
        // reported while they could not listen.
        if (VanGmConfig* config = VanGm::Config(); config && config->IsFirstSession()) {
            Report("FirstOpen");
        }
        // The swap empties the member and leaves the loop a private list, which nothing a listener
        // does to _heldReports can disturb.
        std::vector<HeldReport> held;
        held.swap(_heldReports);
        for (const HeldReport& report : held) {
            ReportSent.Invoke(report.eventName, report.valueToSum, report.parameters);
        }
    });
}

void VanAnalyticsController::AddConnectors() {
    // Assigning to an occupied slot destroys the connector that was there, so a pointer from
    // Connector is valid only until the next call.
    _vantorAnalyticsConnectors[SupportedAnalyticsTools::EmberAnalytics] =
        std::make_unique<VanEmberAnalyticsConnector>();
    _vantorAnalyticsConnectors[SupportedAnalyticsTools::GameAnalytics] =
        std::make_unique<VanGameAnalyticsConnector>();
}

VanAnalyticsConnectorBase* VanAnalyticsController::Connector(SupportedAnalyticsTools tool) const {
    auto it = _vantorAnalyticsConnectors.find(tool);
    return it == _vantorAnalyticsConnectors.end() ? nullptr : it->second.get();
}

void VanAnalyticsController::Awake() {
    platform::GameObject::DontDestroyOnLoad(&gameObject());
    AddConnectors();
    Initialize();
}

void VanAnalyticsController::Reset() {
    // Existing connectors lose their subscriptions here too; connectors built afterwards hear the
    // next initialization.
    _initialized = false;
    _heldReports.clear();
    ReportSent.Clear();
    AnalyticsControllerInitialized.Clear();
}

} // namespace vantor
