#pragma once
// The analytics and attribution settings of the build, read from its settings file
// (content/analytics.json):
//
//     {
//       "engineAnalytics": { "enabled": true },
//       "attribution": {
//         "devToken": "<the attribution service's 22-character developer key>",
//         "universalLinking": { "subDomain": "...", "isTargetingAndroid": true, "pathPrefix": "" }
//       }
//     }
//
// The developer key is handed to the attribution SDK only; it never reaches a log line.
#include "analytics/VanGMAppsFlyerController.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vantor {

struct VanAnalyticsSettings {
    /// The engine analytics service's switch ("engineAnalytics.enabled", default true).
    bool EngineAnalyticsEnabled = true;
    /// The attribution service's developer key ("attribution.devToken"): 22 letters and digits.
    std::string DevToken;
    /// "attribution.universalLinking" (optional; every field optional).
    VanGMAppsFlyerController::AppsFlyerUniversalLinkingConfig UniversalLinking;

    /// Reads `file`. On failure returns nullopt and sets `error` to a message naming the file,
    /// the JSON path and what was expected there.
    static std::optional<VanAnalyticsSettings> Load(const std::filesystem::path& file, std::string& error);

    /// Puts the switch of the engine analytics service in force.
    void Apply() const;

    /// Whether `token` has the form of a developer key: exactly 22 ASCII letters and digits.
    static bool IsValidDevToken(const std::string& token);
};

} // namespace vantor
