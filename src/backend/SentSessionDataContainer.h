#pragma once
// The pending session records: {"impressionDataList": [{"k": ..., "d": ..., "i": ...}, ...]}.
#include "backend/SentSessionData.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

struct SentSessionDataContainer {
    std::vector<SentSessionData> impressionDataList;

    std::vector<SentSessionData>& SentImpressionDataList() { return impressionDataList; }

    /// Compact JSON text.
    std::string ToJson() const;
    /// Reads a container text; "{}" and an object without the list give an empty container.
    /// Returns nullopt, with the reason in `error`, for text that is not such an object.
    static std::optional<SentSessionDataContainer> Parse(std::string_view text, std::string& error);
};

} // namespace vantor
