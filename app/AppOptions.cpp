/*
 * Turns argv into an AppOptions by binding each option to a field, which CLI11 fills during the
 * parse. Fields whose option is absent keep the defaults declared in the struct. The seed and the
 * level count pass through locals first, because their fields also have to tell "not given" apart.
 * An empty result means carry on; a number is the exit code for the caller to return.
 */
#include "AppOptions.h"

#include "platform/cli/DecimalOption.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <iostream>
#include <limits>

namespace stompix::app {

std::optional<int> ParseOptions(int argc, char** argv, AppOptions& out) {
    CLI::App cli{"Stompix: a voxel fighting game.", "stompix"};
    cli.set_version_flag("--version", std::string("stompix ") + STOMPIX_VERSION);
    // A switch takes no value of its own: "--headless=3" is a mistake, not "on".
    cli.option_defaults()->disable_flag_override();
    // Defaults set on the parser reach only the options added afterwards, so every switch has to
    // be registered below the line above.
    cli.add_flag("--headless", out.headless, "Run without a window, driven by the bot");
    // Every number flag is plain decimal digits.
    cli.add_option("--frames", out.frames, "Stop after this many frames (default: run until quit)")
        ->check(platform::cli::Decimal(1, std::numeric_limits<int64_t>::max()));
    // The parser keeps a reference to this local, so it must live until after the parse. Zero is a
    // valid seed, which is why the option's count, not the value, decides later whether one was
    // given.
    uint64_t seed = 0;
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random service (default: from the clock)")
                        ->check(platform::cli::Decimal(0));
    cli.add_option("--data-dir", out.dataDir, "Directory for stored preferences, logs and records")
        ->check(platform::cli::NotEmpty());
    cli.add_option("--content-dir", out.contentDir,
                   "Directory of the game's content (default: share/stompix beside the program's folder)")
        ->check(platform::cli::NotEmpty());
    cli.add_flag("--log-debug", out.logDebug, "Write the debug log lines of every component");
    cli.add_flag("--realtime", out.realtime, "Headless: pace frames to the wall clock");
    cli.add_option("--screenshot", out.screenshot, "Write a PNG of the last frame to this file");
    cli.add_option("--backend-url", out.backendUrl, "Base URL of the game-management backend");
    cli.add_option("--ca-file", out.caFile, "Extra CA certificate file trusted for the backend")
        ->check(CLI::ExistingFile);
    cli.add_option("--width", out.width, "Window width in pixels")->check(platform::cli::Decimal(320, 7680));
    cli.add_option("--height", out.height, "Window height in pixels")
        ->check(platform::cli::Decimal(240, 4320));
    cli.add_flag("--debug-options", out.listDebugOptions,
                 "List every debug option with its current value at the end of the run");
    // A vector option would otherwise swallow the words after it. One value per use plus TakeAll
    // makes "--debug-option A --debug-option B=1" arrive as {A, B=1}, in that order.
    cli.add_option("--debug-option", out.debugOptions,
                   "Read (NAME), set (NAME=VALUE) or press (NAME) a debug option at the end of the run; "
                   "may be repeated")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    int levels = 0;
    auto* levelsOpt = cli.add_option("--levels", levels, "Headless: play this many levels, then stop")
                          ->check(platform::cli::Decimal(1, 1000000));
    cli.add_flag("--upgrades", out.upgrades, "Headless: the bot buys the upgrades it can afford");
    cli.add_option("--level-log", out.levelLog,
                   "Headless: also write each level's figures to this file, one JSON object per line");
    cli.add_flag("--fake-cursor", out.fakeCursor,
                 "Windowed: draw an on-screen cursor for recordings (K and L switch it, space toggles)");
#ifndef __EMSCRIPTEN__
    cli.footer("Balance report: stompix balance --help");
#endif
    // Help and version requests are exceptions derived from ParseError, so their handlers must
    // stay ahead of the general one or --help would end with code 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        // Called for the message it prints; the library's own error code is dropped so that every
        // bad command line gives 2.
        cli.exit(e);
        return 2;
    }
    if (seedOpt->count() > 0) {
        out.seed = seed;
    }
    if (levelsOpt->count() > 0) {
        out.levels = levels;
    }
    // Negative frames means --frames was absent, since its check accepts nothing below 1. So
    // "--debug-option A" alone runs one frame, while adding --frames 100 or --levels 3 leaves that
    // limit in charge.
    if ((out.listDebugOptions || !out.debugOptions.empty()) && out.frames < 0 && !out.levels) {
        out.frames = 1; // the debug options act on a started game, then the run ends
    }
    return std::nullopt;
}

} // namespace stompix::app
