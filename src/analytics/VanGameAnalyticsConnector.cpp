/*
 * Sends reports as GameAnalytics design events, with the backend client's initialization as the
 * gate for both the SDK start and the sending. InitializeConnector queues the start and Report
 * queues one callback per event. InitializeConnector has to be called before the first Report, so
 * that the SDK start is queued ahead of the held events.
 */
#include "analytics/VanGameAnalyticsConnector.h"

#include "backend/VanGm.h"
#include "platform/services/AnalyticsServices.h"

namespace vantor {

void VanGameAnalyticsConnector::InitializeConnector() {
    VanAnalyticsConnectorBase::InitializeConnector();
    Log().Debug("Waiting for Game Master to initialize.");
    VanGm::DoAfterInitialized([this, life = Life()] {
        // The callback may run after the connector is gone, so the life token is tested before
        // anything is reached through the captured this.
        if (life.expired()) {
            return;
        }
        Log().Debug("Game Master initialized. Initializing the SDK.");
        // GameAnalytics takes a custom user id only before its initialization, so this has to stay
        // ahead of InitializeAnalyticsSdk.
        platform::GameAnalyticsService::Instance().SetCustomId(std::to_string(VanGm::PlayerId()));
        InitializeAnalyticsSdk();
    });
}

void VanGameAnalyticsConnector::InitializeAnalyticsSdk() {
    Log().Debug("Starting  to initialize the SDK");
    Log().Debug("Initializing the GameAnalytics SDK");
    platform::GameAnalyticsService::Instance().Initialize();
}

void VanGameAnalyticsConnector::Report(const std::string& eventName, std::optional<float> valueToSum,
                                       const OptionalParameters& parameters) {
    // valueToSum goes to the base class only; the design event carries no number.
    VanAnalyticsConnectorBase::Report(eventName, valueToSum, parameters);
    ++_held;
    // Held until the backend client has initialized; released in the order of the reports.
    VanGm::DoAfterInitialized([this, life = Life(), eventName, parameters] {
        if (life.expired()) {
            return;
        }
        --_held;
        const std::string name = MapDictionaryToHierarchyString(eventName, parameters);
        Log().Debug("Game Analytics sending New Design Event");
        platform::GameAnalyticsService::Instance().NewDesignEvent(name);
    });
}

std::string VanGameAnalyticsConnector::MapDictionaryToHierarchyString(const std::string& eventName,
                                                                      const OptionalParameters& dict) {
    std::string name = eventName;
    if (!dict) {
        return name;
    }
    if (dict->empty()) {
        Log().Debug("You have tried to send an event with empty parameters dictionary in " + eventName +
                    " event. You either forgot to add keys in that dictionary, or unnecessarily added that "
                    "parameter variable.");
        return name;
    }
    int taken = 0;
    for (const auto& [key, value] : dict->items()) {
        // The count is compared before it is raised, so four entries pass and the fifth ends the
        // loop. Together with the event name they fill the five colon-separated parts that
        // GameAnalytics allows in a design event id.
        if (taken++ == 4) {
            break;
        }
        name += ":" + key + "_" + ValueText(value);
    }
    return name;
}

} // namespace vantor
