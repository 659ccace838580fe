#pragma once
// The content types of the ad screens.
#include <string>

namespace stompix {

struct AdContentTypes {
    static inline const std::string AdsNotReadyOverlay = "AdsNotReadyOverlay";
};

} // namespace stompix
