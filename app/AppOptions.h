#pragma once
// The command line of the game.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stompix::app {

struct AppOptions {
    bool headless = false;
    int64_t frames = -1;          // -1: until quit
    std::optional<uint64_t> seed; // none: picked from the clock and logged
    std::string dataDir;          // empty: the default data directory
    std::string contentDir;       // empty: share/stompix beside the program's folder
    bool logDebug = false;
    bool realtime = false;  // headless: pace frames to the wall clock
    std::string screenshot; // windowed/offscreen: write a PNG after the last frame
    std::string backendUrl;
    std::string caFile;
    int width = 540;
    int height = 960;
    bool listDebugOptions = false;         // list every debug option at the end of the run
    std::vector<std::string> debugOptions; // debug options to read, set or press, in order
    std::optional<int> levels;             // headless: stop after this many levels (10 without --frames)
    bool upgrades = false;                 // headless: the bot buys the upgrades it can afford
    std::string levelLog;                  // headless: each level's figures as JSON lines
    bool fakeCursor = false;               // windowed: an on-screen cursor for recordings
};

/// Parses argv. Returns the exit code to stop with (0 after --help/--version, 2 for a bad
/// command line, with the message already printed), or nothing to go on.
std::optional<int> ParseOptions(int argc, char** argv, AppOptions& out);

} // namespace stompix::app
