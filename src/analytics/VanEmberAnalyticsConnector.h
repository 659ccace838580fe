#pragma once
// The connector of the engine's own analytics service: custom events with their parameters.
#include "analytics/VanAnalyticsConnectorBase.h"

namespace vantor {

class VanEmberAnalyticsConnector : public VanAnalyticsConnectorBase {
public:
    std::string ConnectorName() const override { return "Ember Analytics"; }
    /// Listens only when the engine's analytics service is enabled; otherwise logs the error
    /// "EMBER ANALYTICS IS DISABLED! ENABLE IT!" and never listens.
    void InitializeConnector() override;
    void Report(const std::string& eventName, std::optional<float> valueToSum,
                const OptionalParameters& parameters) override;
};

} // namespace vantor
