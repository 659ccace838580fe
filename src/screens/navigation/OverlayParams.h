#pragma once
// Parameters of an overlay (the top-most layer).
#include "screens/navigation/ContentParams.h"

namespace vantor {

class OverlayParams : public ContentParams {
public:
    OverlayParams() = default;
    explicit OverlayParams(std::string contentType, bool ignoreCloseButton = false,
                           bool showBackgroundImage = true, bool animationEnabled = true)
        : ContentParams(std::move(contentType)), IgnoreCloseButton(ignoreCloseButton),
          ShowBackgroundImage(showBackgroundImage), AnimationEnabled(animationEnabled) {}

    /// Carried for the overlay views; the framework does not read it.
    bool IgnoreCloseButton = false;
    /// Carried for the overlay views; the framework does not read it.
    bool ShowBackgroundImage = true;
    /// Whether the overlay scales in and out (true) or appears and disappears at once.
    bool AnimationEnabled = true;

    std::string ToString() const override;
};

using OverlayParamsPtr = std::shared_ptr<OverlayParams>;

} // namespace vantor
