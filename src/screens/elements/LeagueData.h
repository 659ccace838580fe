#pragma once
// One league of the invented leaderboard: its name, the rank at which the player enters it and
// the range of places climbed per level.
#include <string>

namespace stompix {

struct LeagueData {
    std::string LeagueName;
    /// The rank at which the player enters the league.
    int PlayerCount = 0;
    int MINProgressAmount = 0;
    int MAXProgressAmount = 0;
};

} // namespace stompix
