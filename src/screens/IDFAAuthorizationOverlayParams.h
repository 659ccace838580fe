#pragma once
// Parameters of the tracking-consent overlay: whether the request came at app start and whether
// it is the first request on this device.
#include "screens/navigation/OverlayParams.h"

namespace stompix {

class IDFAAuthorizationOverlayParams : public vantor::OverlayParams {
public:
    IDFAAuthorizationOverlayParams(bool openedAtStart, bool isInitial, std::string contentType,
                                   bool ignoreCloseButton, bool showBackgroundImage, bool animationEnabled)
        : OverlayParams(std::move(contentType), ignoreCloseButton, showBackgroundImage, animationEnabled),
          OpenedAtStart(openedAtStart), IsInitial(isInitial) {}

    bool OpenedAtStart = false;
    bool IsInitial = false;
};

} // namespace stompix
