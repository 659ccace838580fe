#pragma once
// An interface element that may be lifted above the navigation backdrop while one of its
// content types is open.
#include "platform/scene/GameObject.h"

#include <string>
#include <vector>

namespace vantor {

struct NonBlockedObjectInfo {
    /// The element.
    platform::Ref<platform::GameObject> Object;
    /// Its parent, recorded when the backdrop manager wakes.
    platform::Ref<platform::GameObject> OriginalParent;
    /// The popup or overlay content types over which it stays visible.
    std::vector<std::string> ContentTypes;

    bool Has(const std::string& contentType) const;
};

} // namespace vantor
