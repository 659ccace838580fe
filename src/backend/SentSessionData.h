#pragma once
// One session record: its unique key "k", the foreground seconds "d" and the impressions "i"
// (the impression container's JSON text, "{}" when there were none).
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace vantor {

struct SentSessionData {
    std::string k;
    int32_t d = 0;
    std::string i = "{}";

    const std::string& Key() const { return k; }
    int32_t Duration() const { return d; }
    const std::string& ImpressionData() const { return i; }

    /// The record with its keys in the order k, d, i.
    nlohmann::ordered_json ToJson() const;
    /// False when `object` is not an object holding a string "k".
    static bool FromJson(const nlohmann::json& object, SentSessionData& out);
};

} // namespace vantor
