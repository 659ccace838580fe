#pragma once
// A remote variable holding a std::string: the value under its key, read with the provider's
// GetString (so a value that exists but does not read gives the lookup's fallback).
#include "backend/RemoteVariable.h"

#include <string>

namespace vantor {

class RemoteString : public RemoteVariable {
public:
    /// Starts as `defaultValue`, then takes the remote value at once when settings are already
    /// there, and again whenever they arrive.
    RemoteString(std::string remoteKey, std::string defaultValue);
    ~RemoteString() override = default;

    const std::string& Default() const { return DefaultValue; }
    operator std::string() const { return Value; }

    /// The string.
    std::string ConvertToString() const override;
    /// Value = GetString(RemoteKey(), "").
    void UpdateValue() override;

    std::string DefaultValue;
    std::string Value;
};

} // namespace vantor
