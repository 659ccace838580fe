#pragma once
// A remote variable holding a float: the value under its key, read with the provider's
// GetFloat (so a value that exists but does not read gives the lookup's fallback).
#include "backend/RemoteVariable.h"

#include <string>

namespace vantor {

class RemoteFloat : public RemoteVariable {
public:
    /// Starts as `defaultValue`, then takes the remote value at once when settings are already
    /// there, and again whenever they arrive.
    RemoteFloat(std::string remoteKey, float defaultValue);
    ~RemoteFloat() override = default;

    float Default() const { return DefaultValue; }
    operator float() const { return Value; }

    /// General float text ("0.5").
    std::string ConvertToString() const override;
    /// Value = GetFloat(RemoteKey(), 0).
    void UpdateValue() override;

    float DefaultValue;
    float Value;
};

} // namespace vantor
