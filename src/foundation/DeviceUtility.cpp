#include "foundation/DeviceUtility.h"

#include "platform/device/Device.h"

namespace vantor {

std::string DeviceUtility::GetDeviceOs() {
    return platform::Device::OperatingSystem();
}

std::string DeviceUtility::GetDeviceModel() {
    return platform::Device::Model();
}

std::string DeviceUtility::GetDeviceUniqueId() {
    // Like android_id, the id is scoped to the signing app and the device: a one-way digest of
    // the machine id with the bundle id, so the machine id itself never leaves the device.
    return platform::Device::UniqueId();
}

} // namespace vantor
