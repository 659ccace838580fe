/*
 * Converts a session record to JSON and back; when reading, only the string "k" is required, while
 * "d" and "i" keep their defaults if missing or of another type.
 */
#include "backend/SentSessionData.h"

#include "backend/VanGmHelper.h"

#include <nlohmann/json.hpp>

namespace vantor {

nlohmann::ordered_json SentSessionData::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["k"] = k;
    j["d"] = d;
    j["i"] = i;
    return j;
}

bool SentSessionData::FromJson(const nlohmann::json& object, SentSessionData& out) {
    if (!object.is_object()) {
        return false;
    }
    const auto key = object.find("k");
    if (key == object.end() || !key->is_string()) {
        return false;
    }
    // Reached only with a valid key, so a rejected object leaves `out` as it was.
    out = SentSessionData();
    out.k = key->get<std::string>();
    if (auto it = object.find("d"); it != object.end() && it->is_number()) {
        out.d = VanGmHelper::ToInt32(*it).value_or(0);
    }
    if (auto it = object.find("i"); it != object.end() && it->is_string()) {
        out.i = it->get<std::string>();
    }
    return true;
}

} // namespace vantor
