/*
 * Turns the list of session records into text and back. Parse checks in stages that the text is
 * valid JSON, an object and holds a list, then reads the records one by one. It is all or nothing:
 * the first record that fails discards those already read.
 */
#include "backend/SentSessionDataContainer.h"

#include "platform/json/Json.h"

namespace vantor {

std::string SentSessionDataContainer::ToJson() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& item : impressionDataList) {
        list.push_back(item.ToJson());
    }
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["impressionDataList"] = std::move(list);
    return j.dump();
}

// `error` is written on failure only, so test the returned optional and not the text.
std::optional<SentSessionDataContainer> SentSessionDataContainer::Parse(std::string_view text,
                                                                        std::string& error) {
    auto parsed = platform::Json::Parse(text);
    if (!parsed) {
        error = parsed.Error();
        return std::nullopt;
    }
    if (!parsed->is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    SentSessionDataContainer container;
    const auto list = parsed->find("impressionDataList");
    // A null list counts as a missing one; a list of another type is an error.
    if (list == parsed->end() || list->is_null()) {
        return container;
    }
    if (!list->is_array()) {
        error = "\"impressionDataList\" is not a list";
        return std::nullopt;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        SentSessionData record;
        // The index in the message starts at 0, and an element that is no object gets the same
        // text: [{"k":"a"}, 5] gives "record 1 has no key".
        if (!SentSessionData::FromJson((*list)[i], record)) {
            error = "record " + std::to_string(i) + " has no key";
            return std::nullopt;
        }
        container.impressionDataList.push_back(std::move(record));
    }
    return container;
}

} // namespace vantor
