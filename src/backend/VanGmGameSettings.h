#pragma once
// The effective game settings: built at start from the local switches and merged with the
// server's copy (the JSON text under "gameSettings" of the initialize answer). The field names
// are the keys of the server's copy.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace vantor {

class VanGmGameSettings {
public:
    /// Every string empty, every switch off, minClientVersion 0.
    VanGmGameSettings() = default;
    /// Sets the four local values and leaves the rest at their defaults.
    VanGmGameSettings(std::string appStoreId, bool legacyMarketingEnabled, bool subscriptionEnabled,
                      bool persistentProgressEnabled);

    /// The server's copy as read from its JSON object: a missing or non-string string key stays
    /// absent (so CopyFrom keeps the local value), a missing switch reads false, a missing
    /// minClientVersion 0. PersistentProgressEnabled is never read from it.
    static VanGmGameSettings FromJson(const nlohmann::json& object);

    /// Merges the server's copy: strings present in it replace the local ones; minClientVersion
    /// only when its magnitude is above the smallest positive float (0 keeps the local value);
    /// the six switches always (an absent key turns the switch off); PersistentProgressEnabled
    /// never.
    void CopyFrom(const VanGmGameSettings& gameSettings);

    const std::string& AdjustFirstOpenEventToken() const { return Text(adjustFirstOpenEvent); }
    const std::string& AdjustFirstLevelCompletedEvent() const { return Text(adjustFirstLevelCompletedEvent); }
    const std::string& AdjustInterstitialAttemptEvent() const { return Text(adjustInterstitialAttemptEvent); }
    const std::string& AdjustInterstitialShowEvent() const { return Text(adjustInterstitialShowEvent); }
    const std::string& AdjustRewardedShowEvent() const { return Text(adjustRewardedShowEvent); }
    const std::string& AdjustPaymentInitEventToken() const { return Text(adjustPaymentInitEvent); }
    const std::string& AdjustGiftEventToken() const { return Text(adjustGiftEvent); }
    float MinClientVersion() const { return minClientVersion; }
    const std::string& AppStoreId() const { return Text(appStoreId); }
    bool TrackProgress() const { return trackProgress; }
    bool PushEnabled() const { return pushEnabled; }
    bool LiveTuneEnabled() const { return liveTuneEnabled; }
    bool SubscriptionEnabled() const { return subscriptionEnabled; }
    bool LeaderboardEnabled() const { return leaderboardEnabled; }
    bool LegacyMarketingEnabled() const { return legacyMarketingEnabled; }

    // Strings are absent only in a server copy that did not carry them.
    std::optional<std::string> adjustFirstOpenEvent = std::string();
    std::optional<std::string> adjustFirstLevelCompletedEvent = std::string();
    std::optional<std::string> adjustInterstitialAttemptEvent = std::string();
    std::optional<std::string> adjustInterstitialShowEvent = std::string();
    std::optional<std::string> adjustRewardedShowEvent = std::string();
    std::optional<std::string> adjustPaymentInitEvent = std::string();
    std::optional<std::string> adjustGiftEvent = std::string();
    float minClientVersion = 0;
    std::optional<std::string> appStoreId = std::string();
    bool trackProgress = false;
    bool pushEnabled = false;
    bool liveTuneEnabled = false;
    bool subscriptionEnabled = false;
    bool leaderboardEnabled = false;
    bool legacyMarketingEnabled = false;
    /// Local only: open progress steps survive restarts.
    bool PersistentProgressEnabled = false;

private:
    static const std::string& Text(const std::optional<std::string>& value);
};

} // namespace vantor
