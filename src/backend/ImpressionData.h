#pragma once
// Ad impressions of one network and unit format, aggregated: JSON keys "g", "n", "f", "c", "r".
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace vantor {

struct ImpressionData {
    std::string g; ///< ad group type
    std::string n; ///< ad network
    std::string f; ///< ad unit format
    int32_t c = 0; ///< impressions aggregated
    double r = 0;  ///< revenue aggregated

    const std::string& AdGroupType() const { return g; }
    const std::string& AdNetwork() const { return n; }
    const std::string& AdUnitFormat() const { return f; }
    int32_t WatchCount() const { return c; }
    double AdRevenue() const { return r; }

    /// The record with its keys in the order g, n, f, c, r.
    nlohmann::ordered_json ToJson() const;
    /// Reads the keys present (mistyped ones keep their defaults); false when not an object.
    static bool FromJson(const nlohmann::json& object, ImpressionData& out);
};

} // namespace vantor
