#pragma once
// The game's backend settings, read from its settings file (content/backend.json):
//
//     {
//       "baseUrl": "https://gm.example.com/tracker",
//       "gameId": 1001,
//       "secretKey": "...",
//       "gameSettings": { "appStoreId": "", "persistentProgressEnabled": false,
//                         "subscriptionEnabled": false, "legacyMarketingEnabled": false }
//     }
//
// The base URL and an extra CA file can be overridden from the environment
// (STOMPIX_BACKEND_URL, STOMPIX_CA_FILE) and, above that, from the command line.
#include "backend/GameSettings.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vantor {

struct VanGmSettingsFile {
    /// The backend's base URL (path "/tracker").
    std::string BaseUrl;
    int32_t GameId = 0;
    /// Sent in every request body; never written to a log.
    std::string SecretKey;
    GameSettings LocalGameSettings;
    /// A PEM file of CA certificates trusted besides the system's (a development server's own);
    /// empty for none.
    std::string CaFile;

    /// Reads `file`. On failure returns nullopt and sets `error` to a message naming the file,
    /// the JSON path and what was expected there.
    static std::optional<VanGmSettingsFile> Load(const std::filesystem::path& file, std::string& error);

    /// Applies the overrides: a non-empty environment value replaces the file's, a non-empty
    /// command-line value replaces both.
    void ApplyOverrides(const std::string& commandLineUrl, const std::string& commandLineCaFile);
};

} // namespace vantor
