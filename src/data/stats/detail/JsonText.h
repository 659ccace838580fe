#pragma once
// JSON text of the container-backed stats: compact nlohmann-json text, read back through the
// engine's JSON parser (depth-limited, never throwing).
#include "platform/json/Json.h"

#include <nlohmann/json.hpp>
#include <string>

namespace stompix::detail {

template <class T>
std::string JsonText(const T& value) {
    return platform::Json::Serialize(nlohmann::json(value));
}

/// Fills `target` from `text`; false (target untouched or partly filled) when the text is not
/// JSON or does not fit T.
template <class T>
bool ReadJsonInto(const std::string& text, T& target) {
    auto parsed = platform::Json::Parse(text);
    if (!parsed) {
        return false;
    }
    try {
        parsed.Value().get_to(target);
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

} // namespace stompix::detail
