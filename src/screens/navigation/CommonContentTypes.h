#pragma once
// The navigation framework's own content types. Content types are plain strings compared
// exactly; a game adds its own beside these.
#include <string>

namespace vantor {

struct CommonContentTypes {
    static inline const std::string MainMenuPanel = "MainMenuPanel";
    static inline const std::string UpdateRequiredPopup = "UpdateRequiredPopup";
    static inline const std::string LoadingOverlay = "LoadingOverlay";
    static inline const std::string NoInternetOverlay = "NoInternetOverlay";
    static inline const std::string IDFAAuthorizationOverlay = "IDFAAuthorizationOverlay";
};

} // namespace vantor
