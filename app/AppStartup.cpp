/*
 * Builds the surroundings of a run and tears down its records at the end. PrepareEnvironment
 * resolves the raw options into real folders and a seed, and SessionOptions combines that result
 * with the remaining options for the game session. The signal handler and the frame loops share
 * one flag, which is set once and not cleared.
 */
#include "AppStartup.h"

#include "content/ContentDir.h"
#include "platform/log/Log.h"
#include "platform/prefs/DataDir.h"
#include "platform/services/ServiceRecorder.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <system_error>

namespace stompix::app {

namespace {

// Atomic because a signal can arrive in the middle of a frame, while the loops read the flag
// through Interrupted.
std::atomic<bool> g_interrupted{false};

// Does nothing but set the flag, as little else is allowed inside a signal handler. The signal no
// longer ends the process by itself; the loops have to poll.
void OnSignal(int) {
    g_interrupted = true;
}

// The content folder of this run, or nothing after reporting where it looked.
std::optional<std::filesystem::path> FindContent(const std::filesystem::path& given) {
    // The overloads taking an error code do not throw. A folder that cannot be queried counts as
    // not being a directory and is reported like a missing one.
    std::error_code ignored;
    if (!given.empty()) {
        // Made absolute so that the message shows where a relative path really led.
        const std::filesystem::path folder = std::filesystem::absolute(given, ignored);
        if (std::filesystem::is_directory(folder, ignored)) {
            return folder;
        }
        ReportContentError("no content folder at " + folder.string() + " (given with --content-dir)");
        return std::nullopt;
    }
    const std::filesystem::path folder = ContentDir::Default();
    if (folder.empty()) {
        ReportContentError(
            "the program's own path cannot be read; name the content folder with --content-dir");
        return std::nullopt;
    }
    if (!std::filesystem::is_directory(folder, ignored)) {
        ReportContentError("no content folder at " + folder.string() +
                           " (beside the program; --content-dir names another)");
        return std::nullopt;
    }
    return folder;
}

} // namespace

void ReportContentError(const std::string& error) {
    platform::Log::Error("Content: " + error);
    std::fprintf(stderr, "stompix: content: %s\n", error.c_str());
}

// The order matters: the log and the records live in the data folder, so it comes first, and
// content is looked up last so that a failure there already reaches the log file.
std::optional<AppEnvironment> PrepareEnvironment(const AppOptions& options) {
    const auto dataDir = platform::DataDir::Prepare(options.dataDir);
    if (!dataDir) {
        return std::nullopt; // the reason has been logged
    }
    AppEnvironment environment;
    environment.dataDir = *dataDir;
    platform::Log::SetFile((environment.dataDir / "stompix.log").string());
    platform::ServiceRecorder::Instance().Open((environment.dataDir / "events.jsonl").string());
    platform::ServiceRecorder::Instance().SetDebugLines(options.logDebug);
    // Without --seed the clock's tick count is used. The log line below records the seed either
    // way, so a run can be repeated by passing it back.
    environment.seed = options.seed.value_or(
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    platform::Log::Info("Stompix " STOMPIX_VERSION " starting; data in " + environment.dataDir.string() +
                        "; seed " + std::to_string(environment.seed));
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    const auto content = FindContent(options.contentDir);
    if (!content) {
        return std::nullopt;
    }
    environment.contentDir = *content;
    return environment;
}

void FinishEnvironment(int64_t frames) {
    platform::ServiceRecorder::Instance().Close();
    platform::Log::Info("Stompix stopped after " + std::to_string(frames) + " frames");
}

bool Interrupted() {
    return g_interrupted.load();
}

GameSessionOptions SessionOptions(const AppOptions& options, const AppEnvironment& environment) {
    GameSessionOptions session;
    // Folders and seed come from the environment, not the options, where they may still be empty
    // or unset.
    session.dataDir = environment.dataDir;
    session.contentDir = environment.contentDir;
    session.seed = environment.seed;
    session.logDebug = options.logDebug;
    // A run without --headless gives true even with an empty URL; --headless alone gives false,
    // and adding --backend-url makes it true again.
    session.backend = !options.headless || !options.backendUrl.empty();
    session.backendUrl = options.backendUrl;
    session.caFile = options.caFile;
    return session;
}

} // namespace stompix::app
