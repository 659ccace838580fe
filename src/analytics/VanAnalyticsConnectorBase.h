#pragma once
// One analytics service's side of the fan-out: it starts listening when the controller has
// initialized and translates every report for its service.
#include "analytics/AnalyticsParameters.h"
#include "foundation/VanLog.h"
#include "platform/event/Event.h"

#include <memory>
#include <optional>
#include <string>

namespace vantor {

class VanAnalyticsConnectorBase {
public:
    /// Subscribes InitializeConnector to VanAnalyticsController::AnalyticsControllerInitialized.
    VanAnalyticsConnectorBase();
    virtual ~VanAnalyticsConnectorBase();
    VanAnalyticsConnectorBase(const VanAnalyticsConnectorBase&) = delete;
    VanAnalyticsConnectorBase& operator=(const VanAnalyticsConnectorBase&) = delete;

    virtual std::string ConnectorName() const = 0;
    /// "Connector for {0} initializing.", subscribe to the reports, "{0} Connector listening...".
    virtual void InitializeConnector();
    /// "Trying to send custom event report with " + the connector name.
    virtual void Report(const std::string& eventName, std::optional<float> valueToSum,
                        const OptionalParameters& parameters);

    /// Shared by every connector.
    static VanLog& Log();

protected:
    void SubscribeToAnalyticsController();
    /// Expires with the connector; deferred actions check it before touching the connector.
    std::weak_ptr<int> Life() const { return _life; }

private:
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    platform::EventToken _initializedToken;
    platform::EventToken _reportToken;
};

} // namespace vantor
