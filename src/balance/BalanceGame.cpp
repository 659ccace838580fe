/*
 * Holds the rules that end a game and the level it counts as stopped at.
 */
#include "balance/BalanceGame.h"

namespace stompix::balance {

const char* PlayerKindName(PlayerKind kind) {
    return kind == PlayerKind::Upgrading ? "upgrading" : "steady";
}

bool StopRule::Add(int level, bool won) {
    ++_played;
    if (won) {
        ++_won;
        _lostInARow = 0;
        _completed = level >= _levels;
        return _completed;
    }
    // A loss at another level starts the count again: losses at levels 4, 4 and 5 give 1, 2 and 1.
    _lostInARow = level == _lostLevel ? _lostInARow + 1 : 1;
    _lostLevel = level;
    _gaveUp = _lostInARow >= _giveUpAfter;
    return _gaveUp;
}

int GameResult::StopLevel() const {
    if (completed) {
        return plan.levels + 1;
    }
    if (reports.empty()) {
        return 1;
    }
    const LevelReport& last = reports.back();
    return last.won ? last.level + 1 : last.level;
}

} // namespace stompix::balance
