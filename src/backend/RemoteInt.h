#pragma once
// A remote variable holding a int: the value under its key, read with the provider's
// GetInt (so a value that exists but does not read gives the lookup's fallback).
#include "backend/RemoteVariable.h"

#include <cstdint>
#include <string>
namespace vantor {

class RemoteInt : public RemoteVariable {
public:
    /// Starts as `defaultValue`, then takes the remote value at once when settings are already
    /// there, and again whenever they arrive.
    RemoteInt(std::string remoteKey, int32_t defaultValue);
    ~RemoteInt() override = default;

    int32_t Default() const { return DefaultValue; }
    operator int32_t() const { return Value; }

    /// Decimal text.
    std::string ConvertToString() const override;
    /// Value = GetInt(RemoteKey(), 0).
    void UpdateValue() override;

    int32_t DefaultValue;
    int32_t Value;
};

} // namespace vantor
