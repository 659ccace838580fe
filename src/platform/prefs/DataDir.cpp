/*
 * Chooses, creates and remembers the process-wide data directory. Prepare turns the override or
 * the environment default into an absolute path, creates what is missing, and assigns g_path only
 * after its last check, so a failed call keeps the earlier value.
 */
#include "platform/prefs/DataDir.h"

#include "platform/log/Log.h"

#include <cstdlib>
#include <system_error>

namespace platform {

namespace {
std::filesystem::path g_path;

std::filesystem::path AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) {
        return {};
    }
    std::filesystem::path p(value);
    // The base-directory convention ignores relative values.
    return p.is_absolute() ? p : std::filesystem::path();
}
} // namespace

std::filesystem::path DataDir::Default() {
    if (auto xdg = AbsoluteEnv("XDG_DATA_HOME"); !xdg.empty()) {
        return xdg / "stompix";
    }
    if (auto home = AbsoluteEnv("HOME"); !home.empty()) {
        return home / ".local" / "share" / "stompix";
    }
    return {};
}

std::optional<std::filesystem::path> DataDir::Prepare(const std::filesystem::path& overridePath) {
    std::filesystem::path dir = overridePath.empty() ? Default() : overridePath;
    if (dir.empty()) {
        Log::Error("No data directory: neither XDG_DATA_HOME nor HOME is set; pass --data-dir");
        return std::nullopt;
    }
    std::error_code ec;
    // A relative override is resolved against the current working directory here, so a later
    // change of that directory does not move the data.
    dir = std::filesystem::absolute(dir, ec);
    if (ec) {
        Log::Error("Data directory " + dir.string() + " cannot be resolved: " + ec.message());
        return std::nullopt;
    }
    dir = dir.lexically_normal();
    // "/data/x/" has an empty filename, and its parent path is "/data/x". The root is left alone.
    if (!dir.has_filename() && dir.has_parent_path() && dir != dir.root_path()) {
        dir = dir.parent_path(); // drop a trailing separator
    }
    // Create missing folders one by one so each new one can be made private.
    std::filesystem::path built;
    // For "/a/b", built grows through "/", "/a" and "/a/b". Folders that already exist are skipped
    // and keep their permissions.
    for (const auto& part : dir) {
        built /= part;
        if (std::filesystem::exists(built, ec)) {
            continue;
        }
        // False without an error means the folder already exists, for example because another
        // process just made it.
        if (!std::filesystem::create_directory(built, ec) && ec) {
            Log::Error("Data directory " + dir.string() + " cannot be created: " + ec.message());
            return std::nullopt;
        }
        std::filesystem::permissions(built, std::filesystem::perms::owner_all, ec);
    }
    // Catches an existing regular file at dir, which the loop skips because it exists.
    if (!std::filesystem::is_directory(dir, ec)) {
        Log::Error("Data directory " + dir.string() + " is not a directory");
        return std::nullopt;
    }
    g_path = dir;
    return dir;
}

const std::filesystem::path& DataDir::Path() {
    return g_path;
}

void DataDir::Set(std::filesystem::path path) {
    g_path = std::move(path);
}

} // namespace platform
