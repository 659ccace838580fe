#pragma once

#include <nlohmann/json.hpp>
#include <optional>

namespace gmdev {

// What the server hands out in its "initialize" answers. Changeable while the server runs.
struct TrackerSettings {
    // Sent as the JSON text under "gameSettings": the keys are the game-settings fields of the
    // client. The default turns progress tracking and live tune on and leaves the store id and
    // the minimum client version to the client's own values (absent and 0).
    nlohmann::ordered_json gameSettings = DefaultGameSettings();
    // Sent as the JSON text under "settings": the remote settings. The default holds the client's
    // own defaults of the tracking-authorization keys.
    nlohmann::ordered_json remoteSettings = DefaultRemoteSettings();
    // Sent under "qualitySetting" when set (1 to 10 for the client's live tune); absent otherwise.
    std::optional<int> qualitySetting;
    // The A/B test players are put in; 0 sends no "abTestId" and "abTestGroup".
    int abTestId = 1;
    // Players of a test are spread over groups 0 to count - 1 by player id.
    int abTestGroupCount = 2;

    static nlohmann::ordered_json DefaultGameSettings();
    static nlohmann::ordered_json DefaultRemoteSettings();
};

} // namespace gmdev
