#pragma once
// The game's content types, beside the framework's own (vantor::CommonContentTypes).
#include <string>

namespace stompix {

struct GameContentTypes {
    static inline const std::string GameOverPanel = "GameOverPanel";
    static inline const std::string InGamePanel = "InGamePanel";
    static inline const std::string LoadingPanel = "LoadingPanel";
    static inline const std::string NoAdsPopup = "NoAdsPopup";
    static inline const std::string SettingsPopup = "SettingsPopup";
};

} // namespace stompix
