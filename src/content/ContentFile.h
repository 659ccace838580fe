#pragma once
// Reading one of the game's content files.
#include "platform/json/Json.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace stompix {

/// Reads and parses `file` into `out`. Empty on success, otherwise "<name>: cannot be read
/// (<path>)" or "<name>: <parse error>", <name> being the file's name.
inline std::string ReadContentFile(const std::filesystem::path& file, nlohmann::json& out) {
    const std::optional<std::string> text = platform::Json::ReadFile(file);
    if (!text) {
        return file.filename().string() + ": cannot be read (" + file.string() + ")";
    }
    auto parsed = platform::Json::Parse(*text);
    if (!parsed) {
        return file.filename().string() + ": " + parsed.Error();
    }
    out = std::move(parsed).Value();
    return {};
}

} // namespace stompix
