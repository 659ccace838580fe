#pragma once
// The operating system's answer about tracking the user across apps (iOS); NotNecessary on
// every platform that never asks.
#include <cstdint>

namespace vantor {

enum class IDFAAuthorizationStatus : int32_t {
    NotNecessary = -1,
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

} // namespace vantor
