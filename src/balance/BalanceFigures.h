#pragma once
// The figures of a balance run, per player and per level, computed from the games it played.
#include "balance/BalanceGame.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace stompix::balance {

/// The spread of a sample: quartiles by linear interpolation between the sorted values.
struct Spread {
    int count = 0;
    double min = 0;
    double q1 = 0;
    double median = 0;
    double q3 = 0;
    double max = 0;

    static Spread Of(std::vector<double> values);
};

/// Deaths of a fight's loser, by cause (indexed by DeathCause).
struct DeathCounts {
    std::array<int, 4> byCause{};

    int& operator[](DeathCause cause) { return byCause[static_cast<size_t>(cause)]; }
    int operator[](DeathCause cause) const { return byCause[static_cast<size_t>(cause)]; }
    int Total() const;
    void Add(const DeathCounts& other);
};

inline constexpr std::array<DeathCause, 4> kDeathCauses = {DeathCause::Health, DeathCause::Legs,
                                                           DeathCause::Head, DeathCause::Torso};

struct LevelFigures {
    int level = 0;
    /// Games that played this level at least once.
    int reached = 0;
    int fights = 0;
    int wins = 0;
    /// Each game's first fight at this level.
    int firstTries = 0;
    int firstTryWins = 0;
    /// Every fight at this level.
    Spread clockSeconds;
    Spread gameSeconds;
    /// Accepted hits the winner of each fight landed, the player dealt and the player took.
    Spread winnerHits;
    Spread hitsDealt;
    Spread hitsTaken;
    /// Per game that reached the level: fights lost at it (those of a game that gave up on it
    /// included).
    Spread retries;
    /// Per game that reached the level: coins held after its last fight at it.
    Spread coinsHeld;
    /// The player's power upgrade level in each fight.
    Spread powerLevel;
    DeathCounts deaths;
    /// Games that gave up on this level.
    int gaveUp = 0;

    std::optional<double> WinRate() const;
    std::optional<double> FirstTryWinRate() const;
};

/// The games of one kind of player, or of both pooled.
struct PlayerFigures {
    std::string name;
    int games = 0;
    /// Levels 1 to the run's last level, in order.
    std::vector<LevelFigures> levels;
    /// Each game's stop level (GameResult::StopLevel).
    std::vector<int> stopLevels;
    DeathCounts deaths;

    const LevelFigures* Level(int level) const;
};

struct BalanceFigures {
    int seeds = 0;
    int levels = 0;
    int giveUpAfter = 0;
    PlayerFigures steady;
    PlayerFigures upgrading;
    /// Both players' games pooled.
    PlayerFigures all;

    /// Figures of the games that were played (those with an error are left out).
    static BalanceFigures From(const std::vector<GameResult>& games, int seeds, int levels, int giveUpAfter);
    /// "steady", "upgrading" or "all"; nullptr for another name.
    const PlayerFigures* Player(const std::string& name) const;
};

} // namespace stompix::balance
