/*
 * Sends each log line to stderr, an append-mode file and the installed hooks, in that order. All
 * calls share one state object that the setters change and Write reads, so a new setting affects
 * later lines only. Nothing here locks, so callers must stay on one thread.
 */
#include "platform/log/Log.h"

#include <cstdio>
#include <fstream>
#include <vector>

namespace platform {

namespace {
struct Sinks {
    bool toStderr = true;
    LogSeverity stderrThreshold = LogSeverity::Info;
    std::ofstream file;
    std::vector<std::pair<int, Log::Hook>> hooks;
    int nextId = 1;
};
// Built on the first call, so logging during another unit's static initialisation still finds a
// ready state.
Sinks& S() {
    static Sinks sinks;
    return sinks;
}
} // namespace

const char* ToString(LogSeverity severity) {
    switch (severity) {
    case LogSeverity::Info:
        return "info";
    case LogSeverity::Warning:
        return "warning";
    case LogSeverity::Error:
        return "error";
    case LogSeverity::Exception:
        return "exception";
    }
    return "?";
}

void Log::Write(LogSeverity severity, std::string_view line) {
    Sinks& s = S();
    // The threshold filters stderr only; the file and the hooks get lines of every severity.
    if (s.toStderr && severity >= s.stderrThreshold) {
        if (severity == LogSeverity::Info) {
            // The explicit length is needed because a string_view need not end in a null
            // character.
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        } else {
            std::fprintf(stderr, "%s: %.*s\n", ToString(severity), static_cast<int>(line.size()),
                         line.data());
        }
    }
    if (s.file.is_open()) {
        s.file << ToString(severity) << ": " << line << '\n';
        s.file.flush();
    }
    // A hook may remove itself while it runs: walk a copy of the ids.
    if (!s.hooks.empty()) {
        auto hooks = s.hooks;
        for (auto& [id, hook] : hooks) {
            hook(severity, line);
        }
    }
}

bool Log::SetFile(const std::string& path) {
    Sinks& s = S();
    // Opening a stream that is already open fails, so the old file has to be closed first.
    if (s.file.is_open()) {
        s.file.close();
    }
    if (path.empty()) {
        return true;
    }
    s.file.open(path, std::ios::app);
    return s.file.is_open();
}

void Log::SetStderr(bool enabled) {
    S().toStderr = enabled;
}
void Log::SetStderrThreshold(LogSeverity minimum) {
    S().stderrThreshold = minimum;
}

int Log::AddHook(Hook hook) {
    Sinks& s = S();
    // Ids count up from 1 and are not handed out again after removal, so a stale id does not
    // remove a newer hook.
    int id = s.nextId++;
    s.hooks.emplace_back(id, std::move(hook));
    return id;
}

void Log::RemoveHook(int id) {
    auto& hooks = S().hooks;
    std::erase_if(hooks, [id](const auto& h) { return h.first == id; });
}

} // namespace platform
