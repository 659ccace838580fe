/*
 * Converts an impression record to and from JSON, tolerating absent or mistyped keys when reading.
 */
#include "backend/ImpressionData.h"

#include "backend/VanGmHelper.h"

#include <nlohmann/json.hpp>

namespace vantor {

nlohmann::ordered_json ImpressionData::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["g"] = g;
    j["n"] = n;
    j["f"] = f;
    j["c"] = c;
    j["r"] = r;
    return j;
}

bool ImpressionData::FromJson(const nlohmann::json& object, ImpressionData& out) {
    if (!object.is_object()) {
        return false;
    }
    // Cleared first, so a reused record keeps no old values; a non-object has already returned and
    // leaves `out` as it was.
    out = ImpressionData();
    auto text = [&](const char* key, std::string& field) {
        if (auto it = object.find(key); it != object.end() && it->is_string()) {
            field = it->get<std::string>();
        }
    };
    text("g", out.g);
    text("n", out.n);
    text("f", out.f);
    if (auto it = object.find("c"); it != object.end() && it->is_number()) {
        // A number that ToInt32 cannot convert becomes 0.
        out.c = VanGmHelper::ToInt32(*it).value_or(0);
    }
    if (auto it = object.find("r"); it != object.end() && it->is_number()) {
        out.r = it->get<double>();
    }
    return true;
}

} // namespace vantor
