/*
 * Queues analytics reports until the backend client is up, then passes them on to the connectors.
 * Awake builds the connectors and runs Initialize, which merges the queue stored by an earlier run
 * into the one in memory and registers a callback with the backend client. That callback flips the
 * shared initialized flag, starts the connectors, drains the queue through ReportSent and clears
 * the stored copy. From then on Report broadcasts directly. Queue and flags are static, so they
 * belong to the process and not to one controller object.
 */
#include "analytics/VanAnalyticsController.h"

#include "analytics/VanEmberAnalyticsConnector.h"
#include "analytics/VanGameAnalyticsConnector.h"
#include "backend/VanGm.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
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
    if (!_initialized) {
        _heldReports.push_back({eventName, valueToSum, parameters});
        // The whole queue is rewritten for each held report, so the stored copy already contains
        // this one if the run ends early.
        StoreHeldReports();
        return;
    }
    ReportSent.Invoke(eventName, valueToSum, parameters);
}

void VanAnalyticsController::ReportFirstLevelCompleted() {
    if (FirstLevelCompleted()) {
        return;
    }
    // Set before reporting, so a further call returns above even while the report is still waiting
    // in the queue.
    SetFirstLevelCompleted(true);
    Report("FirstLevelCompleted");
}

void VanAnalyticsController::TransferFacebookPref() {
    // Only the key's presence counts, not its value. The old key stays, so this repeats at each
    // Initialize with the same result, and ReportFirstLevelCompleted then stays silent for these
    // players.
    if (platform::Prefs::HasKey(FacebookFirstLevelCompletedKey)) {
        Log().Debug("Replacing facebook level completed key.");
        SetFirstLevelCompleted(true);
    }
}

void VanAnalyticsController::StoreHeldReports() {
    nlohmann::json list = nlohmann::json::array();
    for (const HeldReport& report : _heldReports) {
        // The doubled braces make an object with one member; single braces would make a
        // two-element array. Absent optionals are left out below, so a report without a value is
        // stored as {"event":"A"}, while an empty dictionary is still written and stays distinct
        // from none.
        nlohmann::json entry = {{"event", report.eventName}};
        if (report.valueToSum) {
            entry["value"] = *report.valueToSum;
        }
        if (report.parameters) {
            entry["parameters"] = *report.parameters;
        }
        list.push_back(std::move(entry));
    }
    if (_heldReports.empty()) {
        platform::Prefs::DeleteKey(HeldReportsKey);
    } else {
        platform::Prefs::SetString(HeldReportsKey, platform::Json::Serialize(list));
    }
}

void VanAnalyticsController::LoadHeldReports() {
    if (_heldLoaded || !platform::Prefs::HasKey(HeldReportsKey)) {
        return;
    }
    // Set before parsing, so text that turns out unreadable is not tried again until Reset.
    _heldLoaded = true;
    const std::string text = platform::Prefs::GetString(HeldReportsKey);
    auto parsed = platform::Json::Parse(text);
    std::vector<HeldReport> earlier;
    // Reading is all or nothing: the first malformed entry ends the loop, and the entries already
    // gathered in the local list are dropped with it.
    bool readable = parsed && parsed->is_array();
    for (size_t i = 0; readable && i < parsed->size(); ++i) {
        const nlohmann::json& entry = (*parsed)[i];
        const nlohmann::json* event = platform::Json::Find(entry, "event");
        const nlohmann::json* value = platform::Json::Find(entry, "value");
        const nlohmann::json* parameters = platform::Json::Find(entry, "parameters");
        readable = entry.is_object() && event && event->is_string() && (!value || value->is_number()) &&
                   (!parameters || parameters->is_object());
        if (readable) {
            HeldReport report{event->get<std::string>(), std::nullopt, std::nullopt};
            if (value) {
                report.valueToSum = value->get<float>();
            }
            if (parameters) {
                report.parameters = AnalyticsParameters(*parameters);
            }
            earlier.push_back(std::move(report));
        }
    }
    if (!readable) {
        const std::string aside = std::string(HeldReportsKey) + ".unreadable";
        platform::Log::Error(std::string("Stored analytics reports \"") + HeldReportsKey +
                             "\" cannot be read; kept aside as \"" + aside + "\"");
        // The raw text is copied aside because the next StoreHeldReports would overwrite or delete
        // the original key.
        platform::Prefs::Batch([&] {
            platform::Prefs::SetString(aside, text);
            platform::Prefs::DeleteKey(HeldReportsKey);
        });
        return;
    }
    // An earlier run's reports come before this run's.
    _heldReports.insert(_heldReports.begin(), std::make_move_iterator(earlier.begin()),
                        std::make_move_iterator(earlier.end()));
}

void VanAnalyticsController::Initialize() {
    Log().Debug("Initializing the controller.");
    TransferFacebookPref();
    LoadHeldReports();
    // "FirstOpen" is held like any report, ahead of this run's: a first run that ends before the
    // backend comes up still reports it, in a later run.
    const VanGmConfig* config = VanGm::Config();
    // Without a backend configuration, a missing first-time key is what marks the first session.
    const bool firstSession =
        config ? config->IsFirstSession() : !platform::Prefs::HasKey(VanGmConfig::IsFirstTimeKey);
    // Once initialized, the callback below returns early, so a "FirstOpen" queued at that point
    // would not be drained.
    if (firstSession && !_initialized) {
        _heldReports.insert(_heldReports.begin(), HeldReport{"FirstOpen", std::nullopt, std::nullopt});
        StoreHeldReports();
    }
    // Captures nothing and uses only static state, so it does not depend on this controller still
    // existing when it runs.
    VanGm::DoAfterInitialized([] {
        if (_initialized) {
            return; // a second controller in the same run changes nothing
        }
        // Set before the event, so a report made by a connector while it starts is broadcast and
        // not added to the queue.
        _initialized = true;
        AnalyticsControllerInitialized.Invoke();
        // The connectors listen from here on: what was reported while they could not listen
        // ("FirstOpen" of a first run first) reaches them now, in order.
        std::vector<HeldReport> held;
        // Emptying the shared queue first lets the loop walk a private list that listeners cannot
        // change.
        held.swap(_heldReports);
        for (const HeldReport& report : held) {
            ReportSent.Invoke(report.eventName, report.valueToSum, report.parameters);
        }
        // The queue is empty here, so this deletes the stored key. Doing it after the broadcast
        // means a run cut off midway keeps the stored list, and a later run may repeat reports
        // already sent.
        StoreHeldReports();
    });
}

void VanAnalyticsController::AddConnectors() {
    // The base constructor subscribes each connector to AnalyticsControllerInitialized, so
    // creation order is also subscription order.
    _vantorAnalyticsConnectors[SupportedAnalyticsTools::EmberAnalytics] =
        std::make_unique<VanEmberAnalyticsConnector>();
    _vantorAnalyticsConnectors[SupportedAnalyticsTools::GameAnalytics] =
        std::make_unique<VanGameAnalyticsConnector>();
}

// The map keeps ownership; the pointer is valid until the controller is destroyed or AddConnectors
// replaces the entry.
VanAnalyticsConnectorBase* VanAnalyticsController::Connector(SupportedAnalyticsTools tool) const {
    auto it = _vantorAnalyticsConnectors.find(tool);
    return it == _vantorAnalyticsConnectors.end() ? nullptr : it->second.get();
}

void VanAnalyticsController::Awake() {
    platform::GameObject::DontDestroyOnLoad(&gameObject());
    // Has to come before Initialize: a connector created after the start event was raised would
    // miss it and never listen.
    AddConnectors();
    Initialize();
}

// Clears memory only. Reports stored in the preferences remain, and with the loaded flag down the
// next Initialize reads them again. Connectors that still exist lose their subscriptions.
void VanAnalyticsController::Reset() {
    _initialized = false;
    _heldLoaded = false;
    _heldReports.clear();
    ReportSent.Clear();
    AnalyticsControllerInitialized.Clear();
}

} // namespace vantor
