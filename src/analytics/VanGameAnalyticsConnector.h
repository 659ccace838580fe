#pragma once
// The GameAnalytics connector: design events named after the report and its first four
// parameters. The SDK starts only once the backend client has a player id (its user id), and
// reports made before that are held and sent in order.
#include "analytics/VanAnalyticsConnectorBase.h"

namespace vantor {

class VanGameAnalyticsConnector : public VanAnalyticsConnectorBase {
public:
    std::string ConnectorName() const override { return "Game Analytics"; }
    void InitializeConnector() override;
    void Report(const std::string& eventName, std::optional<float> valueToSum,
                const OptionalParameters& parameters) override;

    /// eventName, then ":" + key + "_" + value for the first four entries; see the logged hint
    /// for an empty dictionary.
    static std::string MapDictionaryToHierarchyString(const std::string& eventName,
                                                      const OptionalParameters& dict);

    /// Reports waiting for the backend client (kept for inspection).
    int HeldReports() const { return _held; }

private:
    void InitializeAnalyticsSdk();

    int _held = 0;
};

} // namespace vantor
