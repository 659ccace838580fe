/*
 * Forwards broadcast reports to the engine's analytics service, provided the service is enabled
 * when the controller initializes. Settings must therefore be applied before that moment.
 */
#include "analytics/VanEmberAnalyticsConnector.h"

#include "platform/services/AnalyticsServices.h"

namespace vantor {

void VanEmberAnalyticsConnector::InitializeConnector() {
    if (platform::EngineAnalyticsService::Instance().Enabled()) {
        VanAnalyticsConnectorBase::InitializeConnector();
    } else {
        Log().Error("EMBER ANALYTICS IS DISABLED! ENABLE IT!");
    }
}

void VanEmberAnalyticsConnector::Report(const std::string& eventName, std::optional<float> valueToSum,
                                        const OptionalParameters& parameters) {
    VanAnalyticsConnectorBase::Report(eventName, valueToSum, parameters);
    Log().Debug("Ember Analytics sending new Custom Event");
    // Starts as an empty object, so an event without parameters, or with parameters that are not
    // an object, is sent with {}. The value in valueToSum is not passed on to the service.
    nlohmann::json params = nlohmann::json::object();
    if (parameters && parameters->is_object()) {
        for (const auto& [k, v] : parameters->items()) {
            params[k] = nlohmann::json::parse(v.dump());
        }
    }
    platform::EngineAnalyticsService::Instance().CustomEvent(eventName, params);
}

} // namespace vantor
