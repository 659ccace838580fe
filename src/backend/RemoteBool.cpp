/*
 * Supplies the bool case of a remote variable: the default first, then whatever UpdateValue reads
 * from the provider.
 */
#include "backend/RemoteBool.h"

#include "backend/VanGmRemoteSettings.h"

namespace vantor {

RemoteBool::RemoteBool(std::string remoteKey, bool defaultValue)
    : RemoteVariable(std::move(remoteKey)), DefaultValue(defaultValue), Value(defaultValue) {
    // Bind may call the virtual UpdateValue at once, which the base constructor could not reach.
    Bind();
}

std::string RemoteBool::ConvertToString() const {
    return Value ? "True" : "False";
}

void RemoteBool::UpdateValue() {
    if (VanGmRemoteSettings* provider = Provider()) {
        Value = provider->GetBool(RemoteKey(), false);
    }
}

} // namespace vantor
