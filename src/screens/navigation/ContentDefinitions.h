#pragma once
// One variation's definitions: content type -> the view registered for it.
#include "foundation/SerializableDictionary.h"
#include "platform/scene/Object.h"

#include <string>

namespace vantor {

class ContentBase;

class ContentDefinitions : public SerializableDictionary<std::string, platform::Ref<ContentBase>> {
public:
    bool operator==(const ContentDefinitions& other) const { return this == &other; }
};

} // namespace vantor
