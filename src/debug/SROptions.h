#pragma once
// The game's entries in the debug panel: read-only build and backend facts, editable player
// values, the A/B test assignment and its update, test analytics events and a wipe of the
// device's stored data. The panel (windowed or the command line) reads and drives them through
// the debug-option registry only; the game's own code never calls them. Main thread only.
#include "platform/event/Event.h"
#include "platform/scene/StaticState.h"
#include "platform/services/DebugOptionRegistry.h"

#include <string>
#include <vector>

namespace stompix {

class SROptions {
public:
    /// The name the options are registered under.
    static constexpr const char* ContainerName = "SROptions";

    /// The arguments of the standard property-changed notification.
    struct PropertyChangedEventArgs {
        std::string PropertyName;
    };

    /// The single container registered with the panel, created when first used.
    static SROptions& Current();

    /// Raised by OnPropertyChanged (sender, property name).
    platform::Event<SROptions*, const std::string&> PropertyChanged;
    /// The same notification in the standard form (sender, arguments carrying the name).
    platform::Event<SROptions*, const PropertyChangedEventArgs&> InterfacePropertyChangedEventHandler;

    /// Registers Current()'s options with the debug-option registry. Run by the engine once at
    /// start-up, after the first scene has loaded.
    static void OnStartup();
    /// No subscriber to the container's notifications (with the rest of the process-wide state;
    /// the registry's own reset drops its options).
    static void ResetStatics();
    /// Raises PropertyChanged(this, name), then the standard notification with the same name.
    void OnPropertyChanged(const std::string& propertyName);

    /// Every option with its category, display name, sort priority and kind, in the order the
    /// panel lists them within a category.
    std::vector<platform::DebugOption> Options();

    // "Jenkins Informations"
    std::string ItemName() const;
    std::string BuildNumber() const;
    /// The build switches, one per line.
    std::string BuildParameters() const;
    // "Player Settings Informations"
    std::string BundleIdentifier() const;
    std::string BundleVersion() const;
    std::string BundleVersionCode() const;
    // "Device Options"
    /// Deletes every stored preference of the app and quits.
    void ClearStoredPrefs();
    // "GamePlay"
    /// "Not Initialized yet." while the backend has given no player id, otherwise the id.
    std::string PlayerId() const;
    /// "GM : " + the backend's base URL.
    std::string ConnectedServer() const;
    /// The player's level (0, and nothing is written, while the player record is not open).
    int Level() const;
    void SetLevel(int value);
    // "AbTest": the values in memory only (0 before the backend client has its configuration).
    int AbTestId() const;
    void SetAbTestId(int value);
    int AbTestGroup() const;
    void SetAbTestGroup(int value);
    /// Sends the current assignment; on the backend's acceptance the device is wiped and the app
    /// quits, so that the next start initializes anew. Nothing is sent (a warning says why)
    /// before the backend client has its player id. `outcome` hears how it ended first.
    void UpdateAbTest(platform::DebugOption::Outcome outcome = nullptr);
    /// The same with 0 and 0.
    void ClearAbTest(platform::DebugOption::Outcome outcome = nullptr);
    // "AnalyticsTest"
    /// "True" or "False": whether the engine's analytics service is enabled.
    std::string IsEmberAnalyticsEnabled() const;
    void SendStringAndIntParameter();
    void SendOnlyStringParameter();
    // "Leaderboard"
    /// Every league of the game-over screen's table with its entry rank and climb range; empty
    /// while there is no game-over panel.
    std::string LeagueData() const;
    /// How many leagues that table has (0 without a game-over panel).
    size_t LeagueCount() const;
    int League() const;
    void SetLeague(int value);
    int PositionInTheLeague() const;
    void SetPositionInTheLeague(int value);

    /// The A/B buttons' completion: when the backend accepted the update, wipe and quit.
    static void OnAbTestUpdateCompleted(bool success);
    /// Quits the app (its quit notifications run, so what they save is written first), then
    /// deletes every stored preference, so nothing written on the way out survives the wipe.
    static void DeleteStoredPrefsAndQuit();

private:
    SROptions() = default;
    void SendAbTest(int id, int group, platform::DebugOption::Outcome outcome);

    static inline const bool _staticReset = platform::StaticState::Register("SROptions", &ResetStatics);
};

} // namespace stompix
