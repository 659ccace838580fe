#pragma once
// The single entry point of the game's analytics reports: every report is broadcast to the
// connectors (one per analytics service) that are listening. Also sends "FirstOpen" on the first
// run after install and "FirstLevelCompleted" once per install. Main thread only.
//
// The connectors start listening only once the backend client has initialized. "FirstOpen" is
// therefore reported after they have started, and reports made before that moment are held here
// and broadcast right after it, in the order they were made: none is lost while the game waits
// for the backend. Held reports are also stored ("gmHeldAnalyticsReports"), so those of a run
// that ends before the backend comes up go out, first, in a later run.
#include "analytics/AnalyticsParameters.h"
#include "analytics/SupportedAnalyticsTools.h"
#include "analytics/VanAnalyticsConnectorBase.h"
#include "foundation/VanLog.h"
#include "platform/event/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/StaticState.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

class VanAnalyticsController : public platform::Component {
public:
    /// The broadcast channel to the connectors.
    static inline platform::Event<const std::string&, std::optional<float>, const OptionalParameters&>
        ReportSent;
    /// Raised once the controller has initialized; connectors start on it.
    static inline platform::Event<> AnalyticsControllerInitialized;

    static constexpr const char* FirstLevelCompletedKey = "gmFirstLevelCompleted";
    /// The held reports: a JSON array of {"event", "value"?, "parameters"?}.
    static constexpr const char* HeldReportsKey = "gmHeldAnalyticsReports";
    /// The first-level flag of an older integration, moved over by TransferFacebookPref.
    static constexpr const char* FacebookFirstLevelCompletedKey = "facebookFirstLevelCompleted";

    /// Creates the object "VanAnalyticsController" with the controller in the loaded scene (it
    /// moves itself to the scenes that survive loads). Requires a running engine.
    static VanAnalyticsController* Create();

    /// Raises ReportSent once the controller has initialized; before that the report is held
    /// (see the class comment). With no listener nothing happens.
    static void Report(const std::string& eventName, std::optional<float> valueToSum = std::nullopt,
                       const OptionalParameters& parameters = std::nullopt);
    /// Reports "FirstLevelCompleted" once per install.
    static void ReportFirstLevelCompleted();
    /// "Initializing the controller.", the older key transfer, then, once the backend client has
    /// initialized: AnalyticsControllerInitialized (the connectors start), "FirstOpen" on the
    /// first session and the held reports.
    static void Initialize();
    /// Moves the first-level flag of an older integration ("facebookFirstLevelCompleted").
    static void TransferFacebookPref();

    /// Over the stored int "gmFirstLevelCompleted" (1 = true, absent = false).
    static bool FirstLevelCompleted();
    static void SetFirstLevelCompleted(bool value);

    /// Whether the controller has initialized (reports go out at once).
    static bool IsInitialized() { return _initialized; }
    /// Reports made before initialization and not yet broadcast.
    static size_t HeldReportCount() { return _heldReports.size(); }

    /// Creates the engine-analytics and the GameAnalytics connectors, in that order.
    void AddConnectors();
    /// The connector of `tool`, or nullptr.
    VanAnalyticsConnectorBase* Connector(SupportedAnalyticsTools tool) const;

    /// Survives scene loads; AddConnectors; Initialize.
    void Awake() override;

    /// Forgets the initialized state, the held reports and every subscriber (process start).
    static void Reset();

    static VanLog& Log();

private:
    static void StoreHeldReports();
    static void LoadHeldReports();

    struct HeldReport {
        std::string eventName;
        std::optional<float> valueToSum;
        OptionalParameters parameters;
    };

    static inline bool _initialized = false;
    static inline bool _heldLoaded = false; // an earlier run's held reports were read
    static inline std::vector<HeldReport> _heldReports;
    static inline const bool _staticReset = platform::StaticState::Register("VanAnalyticsController", &Reset);

    std::map<SupportedAnalyticsTools, std::unique_ptr<VanAnalyticsConnectorBase>> _vantorAnalyticsConnectors;
};

} // namespace vantor
