#pragma once
// A list of content types, as authored for the popup manager's blacklists and no-duplicate list.
#include <algorithm>
#include <string>
#include <vector>

namespace vantor {

struct ListContainer {
    ListContainer() = default;
    explicit ListContainer(std::vector<std::string> list) : List(std::move(list)) {}

    std::vector<std::string> List;

    bool Contains(const std::string& contentType) const {
        return std::find(List.begin(), List.end(), contentType) != List.end();
    }
    bool operator==(const ListContainer&) const = default;
};

} // namespace vantor
