#pragma once
// Headless play: the bot stands in for the player and the game runs on fixed 1/60 s frames as
// fast as it can (or paced to the wall clock with --realtime), printing one line per level (and
// writing it to the level log when asked) and a summary at the end.
#include "AppOptions.h"
#include "AppStartup.h"
#include "session/GameSession.h"

namespace stompix::app {

/// Plays until the level limit (--levels, 10 without --frames), the frame limit, the game's quit
/// or an interrupt. Does not play (exit code 1, after a message) when the level log cannot be
/// written.
RunResult RunHeadless(GameSession& session, const AppOptions& options);

} // namespace stompix::app
