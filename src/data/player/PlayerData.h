#pragma once
// The player record: eleven persistent values exposed as typed properties. Each property forwards
// to PlayerStats by key, so a write is clamped to the stat's bounds, raises its Changed event when
// the value changes, and reaches the device at the store's next save pass. The properties may be
// used only after PlayerStats::Initialize(PlayerData::Stats()).
#include "data/stats/StatDictionary.h"
#include "platform/scene/StaticState.h"

namespace stompix {

class PlayerData {
public:
    /// The single record object (it holds no state of its own).
    static PlayerData& Instance();
    /// The table handed to PlayerStats::Initialize, built on first use in this order (also the
    /// order of the first launch's default writes): CurrencyAmount 0..INT_MAX (0), PlayerLevel
    /// 1..INT_MAX (1), FirstLevelCompleted (false), Vibration (true), SoundEnabled (true),
    /// IsReachedSufficientCurrency (false), LeaderboardLeagueTypeIndex -1..INT_MAX (-1),
    /// LeaderboardPosition 1..INT_MAX (1), PowerUpgradeLevel, SpeedUpgradeLevel and
    /// IncomeUpgradeLevel 1..20 (1).
    static StatDictionary& Stats();
    /// Adds the record's eleven stats, with their defaults, to `stats` (how Stats() is built).
    static void AddStats(StatDictionary& stats);
    /// A second table for values that are not persisted; empty.
    static StatDictionary& TmpStats();
    /// Both tables as first built, every stat at its default (with the rest of the process-wide
    /// state).
    static void ResetStatics();

    int CurrencyAmount() const;
    void SetCurrencyAmount(int value);
    /// CurrencyAmount + `amount` (negative spends), summed without wrapping, then clamped to the
    /// stat's bounds as every write is: a balance at its cap stays there.
    void AddCurrency(int amount);
    int PlayerLevel() const;
    void SetPlayerLevel(int value);
    bool FirstLevelCompleted() const;
    void SetFirstLevelCompleted(bool value);
    bool Vibration() const;
    void SetVibration(bool value);
    bool SoundEnabled() const;
    void SetSoundEnabled(bool value);
    bool IsReachedSufficientCurrency() const;
    void SetIsReachedSufficientCurrency(bool value);
    /// Stored under "LeaderboardLeagueTypeIndex".
    int LeaderboardLeagueIndex() const;
    void SetLeaderboardLeagueIndex(int value);
    int LeaderboardPosition() const;
    void SetLeaderboardPosition(int value);
    int PowerUpgradeLevel() const;
    void SetPowerUpgradeLevel(int value);
    int SpeedUpgradeLevel() const;
    void SetSpeedUpgradeLevel(int value);
    int IncomeUpgradeLevel() const;
    void SetIncomeUpgradeLevel(int value);

private:
    PlayerData() = default;

    static inline const bool _staticReset = platform::StaticState::Register("PlayerData", &ResetStatics);
};

} // namespace stompix
