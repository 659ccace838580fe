/*
 * Defines the table of persistent player stats and forwards each property to PlayerStats under its
 * key. AddStats fills the table that Stats() builds on its first call; once PlayerStats is
 * initialized with it, getters read through GetInt and GetBool, and setters write with the
 * matching type. The record object holds no value, so all callers see the same data. ResetStatics
 * refills the same table objects, which keeps references to them valid.
 */
#include "data/player/PlayerData.h"

#include "data/GameConfig.h"
#include "data/Saturating.h"
#include "data/player/StatKeys.h"
#include "data/stats/BoolStat.h"
#include "data/stats/IntStat.h"
#include "data/stats/PlayerStats.h"

#include <limits>

namespace stompix {

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();

} // namespace

// For the integer stats the first number is the lower bound and, by the header's list, also the
// default. The league index is the only one that may go negative. Moving a line changes the order
// of the first launch's writes.
void PlayerData::AddStats(StatDictionary& stats) {
    stats.Emplace<IntStat>(StatKeys::CurrencyAmount, 0, kIntMax);
    stats.Emplace<IntStat>(StatKeys::PlayerLevel, 1, kIntMax);
    stats.Emplace<BoolStat>(StatKeys::FirstLevelCompleted, false);
    stats.Emplace<BoolStat>(StatKeys::Vibration, true);
    stats.Emplace<BoolStat>(StatKeys::SoundEnabled, true);
    stats.Emplace<BoolStat>(StatKeys::IsReachedSufficientCurrency, false);
    stats.Emplace<IntStat>(StatKeys::LeaderboardLeagueTypeIndex, -1, kIntMax);
    stats.Emplace<IntStat>(StatKeys::LeaderboardPosition, 1, kIntMax);
    stats.Emplace<IntStat>(StatKeys::PowerUpgradeLevel, 1, GameConfig::MaxPowerUpgradeLevel);
    stats.Emplace<IntStat>(StatKeys::SpeedUpgradeLevel, 1, GameConfig::MaxSpeedUpgradeLevel);
    stats.Emplace<IntStat>(StatKeys::IncomeUpgradeLevel, 1, GameConfig::MaxIncomeUpgradeLevel);
}

namespace {

int GetInt(const char* key) {
    return PlayerStats::Get<int32_t>(key);
}
bool GetBool(const char* key) {
    return PlayerStats::Get<bool>(key);
}

} // namespace

PlayerData& PlayerData::Instance() {
    static PlayerData instance;
    return instance;
}

StatDictionary& PlayerData::Stats() {
    // The table is allocated once and never deleted, so it can still be used while other statics
    // are destroyed at exit. The lambda fills it before the pointer is set, so no caller gets a
    // half-built table.
    static StatDictionary* stats = [] {
        auto* built = new StatDictionary();
        AddStats(*built);
        return built;
    }();
    return *stats;
}

StatDictionary& PlayerData::TmpStats() {
    static StatDictionary stats;
    return stats;
}

void PlayerData::ResetStatics() {
    // Cleared before it is refilled, so no key is added on top of an existing one. If the table
    // was never used, this call builds it first and the result is the same.
    Stats().Clear();
    AddStats(Stats());
    TmpStats().Clear();
}

int PlayerData::CurrencyAmount() const {
    return GetInt(StatKeys::CurrencyAmount);
}
void PlayerData::SetCurrencyAmount(int value) {
    PlayerStats::Set<int32_t>(StatKeys::CurrencyAmount, value);
}
// Spending more than the balance is not refused: with 50 held, an amount of -80 sums to -30 and
// the write clamps it to 0. A caller that must not overspend has to compare with CurrencyAmount
// first.
void PlayerData::AddCurrency(int amount) {
    SetCurrencyAmount(SaturatingAdd(CurrencyAmount(), amount));
}

int PlayerData::PlayerLevel() const {
    return GetInt(StatKeys::PlayerLevel);
}
void PlayerData::SetPlayerLevel(int value) {
    PlayerStats::Set<int32_t>(StatKeys::PlayerLevel, value);
}
bool PlayerData::FirstLevelCompleted() const {
    return GetBool(StatKeys::FirstLevelCompleted);
}
void PlayerData::SetFirstLevelCompleted(bool value) {
    PlayerStats::Set<bool>(StatKeys::FirstLevelCompleted, value);
}
bool PlayerData::Vibration() const {
    return GetBool(StatKeys::Vibration);
}
void PlayerData::SetVibration(bool value) {
    PlayerStats::Set<bool>(StatKeys::Vibration, value);
}
bool PlayerData::SoundEnabled() const {
    return GetBool(StatKeys::SoundEnabled);
}
void PlayerData::SetSoundEnabled(bool value) {
    PlayerStats::Set<bool>(StatKeys::SoundEnabled, value);
}
bool PlayerData::IsReachedSufficientCurrency() const {
    return GetBool(StatKeys::IsReachedSufficientCurrency);
}
void PlayerData::SetIsReachedSufficientCurrency(bool value) {
    PlayerStats::Set<bool>(StatKeys::IsReachedSufficientCurrency, value);
}
int PlayerData::LeaderboardLeagueIndex() const {
    return GetInt(StatKeys::LeaderboardLeagueTypeIndex);
}
void PlayerData::SetLeaderboardLeagueIndex(int value) {
    PlayerStats::Set<int32_t>(StatKeys::LeaderboardLeagueTypeIndex, value);
}
int PlayerData::LeaderboardPosition() const {
    return GetInt(StatKeys::LeaderboardPosition);
}
void PlayerData::SetLeaderboardPosition(int value) {
    PlayerStats::Set<int32_t>(StatKeys::LeaderboardPosition, value);
}
int PlayerData::PowerUpgradeLevel() const {
    return GetInt(StatKeys::PowerUpgradeLevel);
}
// The clamp on writing keeps this within 1..20: 25 is stored as 20, and 0 as 1. The other two
// upgrade levels behave the same way.
void PlayerData::SetPowerUpgradeLevel(int value) {
    PlayerStats::Set<int32_t>(StatKeys::PowerUpgradeLevel, value);
}
int PlayerData::SpeedUpgradeLevel() const {
    return GetInt(StatKeys::SpeedUpgradeLevel);
}
void PlayerData::SetSpeedUpgradeLevel(int value) {
    PlayerStats::Set<int32_t>(StatKeys::SpeedUpgradeLevel, value);
}
int PlayerData::IncomeUpgradeLevel() const {
    return GetInt(StatKeys::IncomeUpgradeLevel);
}
void PlayerData::SetIncomeUpgradeLevel(int value) {
    PlayerStats::Set<int32_t>(StatKeys::IncomeUpgradeLevel, value);
}

} // namespace stompix
