#pragma once
// The folder where the program keeps what it writes for itself: stored preferences, service
// records. Chosen once at start-up (the command line's --data-dir wins over the default).
#include <filesystem>
#include <optional>

namespace platform {

class DataDir {
public:
    /// $XDG_DATA_HOME/stompix when XDG_DATA_HOME is set to an absolute path, otherwise
    /// $HOME/.local/share/stompix; empty when neither variable gives an absolute path.
    static std::filesystem::path Default();

    /// Resolves `overridePath` (when not empty) or Default(), creates it with its parents
    /// (new folders are private to the user) and makes it the process-wide data directory.
    /// Returns the absolute path, or nullopt after logging an error when there is no usable
    /// folder; the previous process-wide value is then left as it was.
    static std::optional<std::filesystem::path> Prepare(const std::filesystem::path& overridePath = {});

    /// The process-wide data directory set by Prepare or Set; empty before either.
    static const std::filesystem::path& Path();
    /// Sets the process-wide value without touching the disk (tests, tools).
    static void Set(std::filesystem::path path);
};

} // namespace platform
