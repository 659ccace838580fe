#pragma once
// Play in a window, or offscreen for a screenshot when there is no display: the desktop shell
// drives the session's engine at the window's pace (fixed frames for a screenshot).
#include "AppOptions.h"
#include "AppStartup.h"
#include "session/GameSession.h"

namespace stompix::app {

/// Whether this build can open a window at all.
bool DesktopAvailable();

/// Opens the window (`offscreen`: the offscreen driver, without sound), runs frames until the
/// frame limit, the game's quit or an interrupt, writes the screenshot when asked and closes.
/// Exit code 1 when the screenshot could not be written; not played (exit code 2) when no
/// window could be opened (the reason is logged).
RunResult RunDesktop(GameSession& session, const AppOptions& options, bool offscreen);

} // namespace stompix::app
