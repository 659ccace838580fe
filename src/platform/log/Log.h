#pragma once
// The engine log: one sink for every line the program writes. Lines go to stderr and, when
// configured, to a file; tests install capture hooks to read what was written.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class LogSeverity { Info, Warning, Error, Exception };

/// Text of a severity as it appears in the log ("info", "warning", "error", "exception").
const char* ToString(LogSeverity severity);

class Log {
public:
    using Hook = std::function<void(LogSeverity, std::string_view)>;

    static void Info(std::string_view line) { Write(LogSeverity::Info, line); }
    static void Warning(std::string_view line) { Write(LogSeverity::Warning, line); }
    static void Error(std::string_view line) { Write(LogSeverity::Error, line); }
    /// An exception report: the message of an exception that was caught and not rethrown.
    static void Exception(std::string_view message) { Write(LogSeverity::Exception, message); }

    /// Writes one line at the given severity to every sink. Main thread only.
    static void Write(LogSeverity severity, std::string_view line);

    /// Appends every later line to `path` as well (empty path: stop). Returns false when the file
    /// cannot be opened; the stderr sink is unaffected.
    static bool SetFile(const std::string& path);
    /// Turns the stderr sink on or off (on by default; tests that capture turn it off).
    static void SetStderr(bool enabled);
    /// Lines below this severity are not written to stderr (hooks still see them).
    static void SetStderrThreshold(LogSeverity minimum);

    /// Installs a hook that receives every line; returns an id for RemoveHook.
    static int AddHook(Hook hook);
    static void RemoveHook(int id);
};

} // namespace platform
