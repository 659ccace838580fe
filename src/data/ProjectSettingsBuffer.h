#pragma once
// Version facts of the app package, shown by the debug options.

namespace stompix {

struct ProjectSettingsBuffer {
    /// The user-facing version text of the package.
    static constexpr const char* BundleVersion = "1.0";
    /// The store's integer version code, as text.
    static constexpr const char* BundleVersionCode = "1";
};

} // namespace stompix
