#pragma once
// Version facts of the app package, shown by the debug options; both come from the project's
// version (CMake's project VERSION).
#include "platform/device/Device.h"

#include <string>

namespace stompix {

struct ProjectSettingsBuffer {
    /// The user-facing version text of the package ("0.1.0").
    static inline const std::string BundleVersion = STOMPIX_VERSION;
    /// The store's integer version code, as text (MAJOR x 10000 + MINOR x 100 + PATCH).
    static inline const std::string BundleVersionCode =
        std::to_string(platform::Device::VersionCode(STOMPIX_VERSION));
};

} // namespace stompix
