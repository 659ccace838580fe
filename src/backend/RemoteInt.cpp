/*
 * Holds an int32 setting that keeps its default until the provider has a value for it.
 */
#include "backend/RemoteInt.h"

#include "backend/VanGmRemoteSettings.h"

namespace vantor {

RemoteInt::RemoteInt(std::string remoteKey, int32_t defaultValue)
    : RemoteVariable(std::move(remoteKey)), DefaultValue(defaultValue), Value(defaultValue) {
    Bind();
}

std::string RemoteInt::ConvertToString() const {
    return std::to_string(Value);
}

void RemoteInt::UpdateValue() {
    // Once the provider is gone, Value keeps what it last held.
    if (VanGmRemoteSettings* provider = Provider()) {
        Value = provider->GetInt(RemoteKey(), 0);
    }
}

} // namespace vantor
