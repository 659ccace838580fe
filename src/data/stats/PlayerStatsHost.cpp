/*
 * Passes the engine's pause and quit callbacks on to the stat store, but only while it has a
 * table, because saving without one throws.
 */
#include "data/stats/PlayerStatsHost.h"

#include "data/stats/PlayerStats.h"

namespace stompix {

void PlayerStatsHost::OnApplicationPause(bool paused) {
    if (PlayerStats::IsInitialized()) {
        PlayerStats::OnPauseStateChanged(paused);
    }
}

void PlayerStatsHost::OnApplicationQuit() {
    if (PlayerStats::IsInitialized()) {
        PlayerStats::OnAppQuit();
    }
}

} // namespace stompix
