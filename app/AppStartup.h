#pragma once
// What the program sets up for itself around a game session: the data folder, the log file, the
// service records, the interrupt signals and the content folder; and the session's options
// from the command line.
#include "AppOptions.h"
#include "session/GameSession.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace stompix::app {

/// Where this run keeps its files and reads its content, and its seed.
struct AppEnvironment {
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    uint64_t seed = 0;
};

/// Prepares the data folder (with the log and the service records in it), catches SIGINT and
/// SIGTERM (see Interrupted) and finds the content folder: --content-dir, or the one beside the
/// program. Nothing, after a message naming the folder on stderr and in the log, when a folder
/// is missing or cannot be made.
std::optional<AppEnvironment> PrepareEnvironment(const AppOptions& options);
/// Reports content that cannot be used, on stderr and in the log.
void ReportContentError(const std::string& error);
/// Writes the last log line and closes the service records.
void FinishEnvironment(int64_t frames);

/// True once SIGINT or SIGTERM arrived; the frame loops stop then.
bool Interrupted();

/// How a frame loop ended.
struct RunResult {
    int exitCode = 0;
    int64_t frames = 0;
    /// False when the loop could not start at all (the run then ends at once with exitCode).
    bool played = true;
};

/// The session for this command line: headless play uses the backend only when asked
/// (--backend-url), so that without one a seed replays the same game whatever the network does.
GameSessionOptions SessionOptions(const AppOptions& options, const AppEnvironment& environment);

} // namespace stompix::app
