/*
 * Wraps the records in one object, each written by ImpressionData::ToJson in list order; an empty
 * list gives {"impressionDataList":[]}.
 */
#include "backend/ImpressionDataContainer.h"

#include <nlohmann/json.hpp>

namespace vantor {

std::string ImpressionDataContainer::ToJson() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& item : impressionDataList) {
        list.push_back(item.ToJson());
    }
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["impressionDataList"] = std::move(list);
    return j.dump();
}

} // namespace vantor
