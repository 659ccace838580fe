#pragma once
// The game's local backend switches, set with the game's settings file (content/backend.json)
// and handed to the backend controller.
#include <string>

namespace vantor {

struct GameSettings {
    /// The app's id in Apple's App Store (used on iOS only).
    std::string AppStoreId;
    /// Open progress steps survive restarts (stored when the app is paused).
    bool PersistentProgressEnabled = false;
    bool SubscriptionEnabled = false;
    /// Sessions are reported with the legacy duration-and-counts call instead of session records.
    bool LegacyMarketingEnabled = false;
};

} // namespace vantor
