/*
 * Presets an overlay's parameters for the loading content type, with IgnoreCloseButton false and
 * ShowBackgroundImage true, leaving only the animation to the caller.
 */
#pragma once
// Parameters of the loading overlay.
#include "screens/navigation/CommonContentTypes.h"
#include "screens/navigation/OverlayParams.h"

namespace vantor {

class LoadingOverlayParams : public OverlayParams {
public:
    explicit LoadingOverlayParams(bool animationEnabled = true)
        : OverlayParams(CommonContentTypes::LoadingOverlay, false, true, animationEnabled) {}
};

} // namespace vantor
