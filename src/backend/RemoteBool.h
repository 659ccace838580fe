#pragma once
// A remote variable holding a bool: the value under its key, read with the provider's
// GetBool (so a value that exists but does not read gives the lookup's fallback).
#include "backend/RemoteVariable.h"

#include <string>

namespace vantor {

class RemoteBool : public RemoteVariable {
public:
    /// Starts as `defaultValue`, then takes the remote value at once when settings are already
    /// there, and again whenever they arrive.
    RemoteBool(std::string remoteKey, bool defaultValue);
    ~RemoteBool() override = default;

    bool Default() const { return DefaultValue; }
    operator bool() const { return Value; }

    /// "True" or "False".
    std::string ConvertToString() const override;
    /// Value = GetBool(RemoteKey(), false).
    void UpdateValue() override;

    bool DefaultValue;
    bool Value;
};

} // namespace vantor
