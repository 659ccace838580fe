#pragma once
// The keys of the player record in the stored preferences; each constant's name is its text.

namespace stompix {

struct StatKeys {
    static constexpr const char* CurrencyAmount = "CurrencyAmount";
    static constexpr const char* PlayerLevel = "PlayerLevel";
    static constexpr const char* Vibration = "Vibration";
    static constexpr const char* SoundEnabled = "SoundEnabled";
    static constexpr const char* FirstLevelCompleted = "FirstLevelCompleted";
    static constexpr const char* IsReachedSufficientCurrency = "IsReachedSufficientCurrency";
    /// The key behind PlayerData's LeaderboardLeagueIndex (property and key differ).
    static constexpr const char* LeaderboardLeagueTypeIndex = "LeaderboardLeagueTypeIndex";
    static constexpr const char* LeaderboardPosition = "LeaderboardPosition";
    static constexpr const char* IncomeUpgradeLevel = "IncomeUpgradeLevel";
    static constexpr const char* PowerUpgradeLevel = "PowerUpgradeLevel";
    static constexpr const char* SpeedUpgradeLevel = "SpeedUpgradeLevel";
};

} // namespace stompix
