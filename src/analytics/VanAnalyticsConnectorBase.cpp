/*
 * Ties a connector to the analytics controller in two stages. Construction subscribes to
 * AnalyticsControllerInitialized; when that is raised, the connector subscribes to ReportSent, and
 * reports sent from then on reach Report. Both callbacks capture this, so the destructor removes
 * them.
 */
#include "analytics/VanAnalyticsConnectorBase.h"

#include "analytics/VanAnalyticsController.h"

namespace vantor {

// Built on the first call, so it does not depend on the order of static initialization across
// files.
VanLog& VanAnalyticsConnectorBase::Log() {
    static VanLog log("VanAnalyticsConnectorBase", DebugLevels::Debug);
    return log;
}

VanAnalyticsConnectorBase::VanAnalyticsConnectorBase() {
    _initializedToken =
        VanAnalyticsController::AnalyticsControllerInitialized.Subscribe([this] { InitializeConnector(); });
}

VanAnalyticsConnectorBase::~VanAnalyticsConnectorBase() {
    VanAnalyticsController::AnalyticsControllerInitialized.Unsubscribe(_initializedToken);
    // _reportToken is still unset here if initialization was never raised.
    VanAnalyticsController::ReportSent.Unsubscribe(_reportToken);
}

void VanAnalyticsConnectorBase::InitializeConnector() {
    Log().Debug("Connector for " + ConnectorName() + " initializing.");
    SubscribeToAnalyticsController();
    Log().Debug(ConnectorName() + " Connector listening...");
}

void VanAnalyticsConnectorBase::SubscribeToAnalyticsController() {
    if (_reportToken) {
        return; // one subscription per connector, even if initialization is raised again
    }
    _reportToken = VanAnalyticsController::ReportSent.Subscribe(
        [this](const std::string& name, std::optional<float> value, const OptionalParameters& parameters) {
            Report(name, value, parameters);
        });
}

// Logs the connector's name only; the report's own arguments are ignored.
void VanAnalyticsConnectorBase::Report(const std::string&, std::optional<float>, const OptionalParameters&) {
    Log().Debug("Trying to send custom event report with " + ConnectorName());
}

} // namespace vantor
