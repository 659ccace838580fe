// The game's entry point: reads the command line, starts one game session and plays it headless
// (the bot as the player), in a window, or offscreen for a screenshot when there is no display.
#include "AppOptions.h"
#include "AppStartup.h"
#include "DesktopRun.h"
#include "HeadlessRun.h"
#ifndef __EMSCRIPTEN__
#include "balance/BalanceCommand.h"
#endif
#include "debug/DebugOptionsCommand.h"
#include "session/GameSession.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

namespace {

enum class Mode { Headless, Windowed, Offscreen };

Mode ChooseMode(const stompix::app::AppOptions& options) {
    if (options.headless || !stompix::app::DesktopAvailable()) {
        return Mode::Headless;
    }
    const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    return !hasDisplay && !options.screenshot.empty() ? Mode::Offscreen : Mode::Windowed;
}

} // namespace

int main(int argc, char** argv) {
    using namespace stompix::app;
#ifndef __EMSCRIPTEN__
    // The balance report plays the game as child processes, which the browser build cannot start.
    if (argc > 1 && std::string_view(argv[1]) == "balance") {
        return stompix::balance::BalanceMain(argv[0], argc - 1, argv + 1);
    }
#endif
    AppOptions options;
    if (auto exitCode = ParseOptions(argc, argv, options)) {
        return *exitCode;
    }
    const auto environment = PrepareEnvironment(options);
    if (!environment) {
        return 1; // the reason has been reported
    }

    stompix::GameSession session(SessionOptions(options, *environment));
    if (std::string error; !session.Start(error)) {
        // Wrong content stops start-up with the file, the JSON path and what was expected.
        ReportContentError(error);
        return 1;
    }
    if (!session.Boot()) {
        return 1;
    }
    // The debug options exist once the game has booted: a wrong command stops here, before the
    // run it would otherwise follow.
    if (const int code = stompix::DebugOptionsCommand::Check(options.debugOptions, std::cerr); code != 0) {
        session.Teardown();
        FinishEnvironment(0);
        return code;
    }

    const Mode mode = ChooseMode(options);
    const RunResult run = mode == Mode::Headless ? RunHeadless(session, options)
                                                 : RunDesktop(session, options, mode == Mode::Offscreen);
    if (!run.played) {
        return run.exitCode; // the reason has been reported
    }
    int exitCode = run.exitCode;
    if (options.listDebugOptions || !options.debugOptions.empty()) {
        const int code = stompix::DebugOptionsCommand::Run(session.Engine(), options.debugOptions,
                                                           options.listDebugOptions, std::cout, std::cerr);
        if (code != 0) {
            exitCode = code;
        }
    }
    session.Teardown();
    FinishEnvironment(run.frames);
    return exitCode;
}
