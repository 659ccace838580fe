#pragma once
// One game of a balance run: a seed played from a fresh record by one kind of player until it
// wins the last level of the run or gives up on a level.
#include "flow/LevelReport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace stompix::balance {

enum class PlayerKind {
    /// Never buys an upgrade.
    Steady,
    /// Buys what the face-off offers whenever it can afford it (power first, then speed, then
    /// income).
    Upgrading,
};

/// "steady" or "upgrading".
const char* PlayerKindName(PlayerKind kind);

struct GamePlan {
    uint64_t seed = 1;
    PlayerKind player = PlayerKind::Steady;
    /// The game ends once this level is won...
    int levels = 30;
    /// ...or once one level has been lost this many times in a row.
    int giveUpAfter = 25;

    /// The most levels the game can play under these rules.
    int MaxAttempts() const { return levels * giveUpAfter; }
};

/// Decides, level after level, when a game is over.
class StopRule {
public:
    explicit StopRule(const GamePlan& plan) : _levels(plan.levels), _giveUpAfter(plan.giveUpAfter) {}
    /// Takes the next level played; true once the game is over.
    bool Add(int level, bool won);
    bool Completed() const { return _completed; }
    bool GaveUp() const { return _gaveUp; }
    int Played() const { return _played; }
    /// Levels won so far, for progress.
    int Won() const { return _won; }

private:
    int _levels;
    int _giveUpAfter;
    int _played = 0;
    int _won = 0;
    int _lostLevel = 0;
    int _lostInARow = 0;
    bool _completed = false;
    bool _gaveUp = false;
};

struct GameResult {
    GamePlan plan;
    /// Every level played, in order, up to the one that ended the game.
    std::vector<LevelReport> reports;
    bool completed = false;
    bool gaveUp = false;
    /// Why the game could not be played (empty when it was).
    std::string error;

    /// The level the player was stopped at: the one given up on, the next one when the game
    /// ran out without giving up, or levels + 1 when it won them all.
    int StopLevel() const;
};

} // namespace stompix::balance
