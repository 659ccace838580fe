#pragma once
// Plays the games of a balance run as separate headless game processes, several at once.
#include "balance/BalanceGame.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace stompix::balance {

struct RunProgress {
    int gamesDone = 0;
    int gamesTotal = 0;
    /// Of the whole run, 0 to 1 (running games count by the levels they have won).
    double fraction = 0;
    double elapsedSeconds = 0;
};

struct RunSettings {
    /// The game's executable.
    std::filesystem::path program;
    /// Where each game keeps its record, its level log and its own log lines.
    std::filesystem::path workDirectory;
    int jobs = 1;
    /// Passed to every game after the arguments the run gives it.
    std::vector<std::string> gameArguments;
    /// Called whenever a game has played a level or ended.
    std::function<void(const RunProgress&)> onProgress;
    /// A game that ends no level for this long (real seconds) is stopped and reported: a level
    /// takes a fraction of a second, so it is held up by a fight that cannot end.
    double stallSeconds = 120;
    /// Real seconds, for the stall check (steady clock when empty).
    std::function<double()> clock;
};

/// Runs `program --headless --seed S --levels N [--upgrades] --data-dir ... --level-log ...`
/// for every plan, at most `jobs` at a time, stops each game as its plan says (SIGTERM, which
/// the game answers by finishing its frame and exiting) and reads the levels it logged. The
/// results come back in the order of `plans`; a game that could not be played, or stalled,
/// carries an error.
std::vector<GameResult> RunGames(const std::vector<GamePlan>& plans, const RunSettings& settings);

} // namespace stompix::balance
