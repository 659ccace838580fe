/*
 * Holds a text setting whose default is in place before Bind can replace it.
 */
#include "backend/RemoteString.h"

#include "backend/VanGmRemoteSettings.h"

namespace vantor {

// Both members copy defaultValue; moving it into the first would leave the second with unspecified
// text.
RemoteString::RemoteString(std::string remoteKey, std::string defaultValue)
    : RemoteVariable(std::move(remoteKey)), DefaultValue(defaultValue), Value(defaultValue) {
    Bind();
}

std::string RemoteString::ConvertToString() const {
    return Value;
}

void RemoteString::UpdateValue() {
    if (VanGmRemoteSettings* provider = Provider()) {
        Value = provider->GetString(RemoteKey(), "");
    }
}

} // namespace vantor
