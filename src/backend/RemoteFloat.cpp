/*
 * Keeps a float that starts at its default and is overwritten by what the provider reads.
 */
#include "backend/RemoteFloat.h"

#include "backend/VanGmRemoteSettings.h"
#include "backend/detail/InvariantText.h"
namespace vantor {

RemoteFloat::RemoteFloat(std::string remoteKey, float defaultValue)
    : RemoteVariable(std::move(remoteKey)), DefaultValue(defaultValue), Value(defaultValue) {
    Bind();
}

std::string RemoteFloat::ConvertToString() const {
    return detail::FormatFloat(Value);
}

void RemoteFloat::UpdateValue() {
    if (VanGmRemoteSettings* provider = Provider()) {
        // The fallback is 0, not DefaultValue: with a default of 0.5, a present but unreadable
        // value gives 0.
        Value = provider->GetFloat(RemoteKey(), 0);
    }
}

} // namespace vantor
