/*
 * Builds the two JSON objects that the member initializers of TrackerSettings start from, fresh on
 * each call, so editing one instance leaves later defaults unchanged.
 */
#include "TrackerSettings.h"

namespace gmdev {

nlohmann::ordered_json TrackerSettings::DefaultGameSettings() {
    // Each inner list is a string plus one value, so nlohmann makes an object; one entry of
    // another shape would turn the whole into an array.
    return nlohmann::ordered_json{
        {"minClientVersion", 0},           {"trackProgress", true},        {"pushEnabled", false},
        {"liveTuneEnabled", true},         {"subscriptionEnabled", false}, {"leaderboardEnabled", false},
        {"legacyMarketingEnabled", false},
    };
}

nlohmann::ordered_json TrackerSettings::DefaultRemoteSettings() {
    // Value types carry into the JSON text: 3 is written as a number, true without quotes.
    return nlohmann::ordered_json{
        {"idfaAuthenticationOnInitialize", true},
        {"idfaAuthorizationInterval", 3},
        {"idfaAuthorizationInitialThreshold", 1},
        {"idfaAuthorizationEnabled", true},
        {"idfaAuthorizationWithCustomUi", false},
        {"idfaAuthorizationHeader",
         "<b><color=#02CE55>Allow now</color></b>, so you will not be distracted by random ads later!"},
        {"idfaAuthorizationDesc", "97% of users want to see tailored ads."},
    };
}

} // namespace gmdev
