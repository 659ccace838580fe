#pragma once
// Device facts the backend client sends: model, operating-system text and a stable device id.
#include <string>

namespace vantor {

class DeviceUtility {
public:
    DeviceUtility() = delete;

    /// The platform's operating-system description, e.g. "Linux 6.1.0-18-amd64 Debian GNU/Linux 12
    /// (bookworm)".
    static std::string GetDeviceOs();
    /// The platform's device model text, e.g. "LENOVO 20XW".
    static std::string GetDeviceModel();
    /// A stable id for this device and app, standing in for Android's "android_id": the same
    /// across runs and reinstalls on this machine, derived from the machine id and the bundle id
    /// (32 hex digits); the raw machine id is never returned.
    static std::string GetDeviceUniqueId();
};

} // namespace vantor
