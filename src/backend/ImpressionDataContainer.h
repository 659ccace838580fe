#pragma once
// The impressions of one session record: {"impressionDataList": [...]}.
#include "backend/ImpressionData.h"

#include <string>
#include <vector>

namespace vantor {

struct ImpressionDataContainer {
    std::vector<ImpressionData> impressionDataList;

    /// Compact JSON text.
    std::string ToJson() const;
};

} // namespace vantor
