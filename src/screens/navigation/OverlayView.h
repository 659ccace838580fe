#pragma once
// An overlay: the top-most layer, one at a time. With animation it scales in from 0.3 (to 1 over
// 0.3 s, OutBack) and out again (to 0.3 over 0.2 s, InBack); without, it appears and disappears
// at once. Its close button is clickable only while it is fully open.
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "screens/navigation/ContentBase.h"
#include "screens/navigation/ViewAnimations.h"
#include "screens/navigation/OverlayParams.h"

#include <vector>

namespace vantor {

class OverlayView : public ContentBase {
public:
    platform::Ref<platform::Button> CloseButton;

    void SetCloseButtonElements(std::vector<platform::Ref<platform::GameObject>> elements) {
        _closeButtonElements = std::move(elements);
    }

    /// Keeps `params`, Open(params), hides the close button, scale 1; then opens at once or
    /// with the scale-in animation.
    void OpenOverlay(const OverlayParamsPtr& params);
    /// Initialize and activate with `params`. Screens override it and call the base.
    virtual void Open(const OverlayParamsPtr& params);
    /// With a shown close button: asks the overlay manager to close the active overlay.
    virtual void CloseButtonClicked();
    /// Shows or hides the close button and its elements, wiring its click while it is shown.
    virtual void SetCloseButtonVisibility(bool visible);
    /// Hides the close button; then closes at once, or with the scale-out animation.
    void Close() override;
    /// Close().
    void CloseOverlay() { Close(); }
    /// Forwards overlay parameters to Open; other parameters open as plain content.
    void OpenContent(const ContentParamsPtr& params) override;

    /// The parameters of the last opening.
    const OverlayParamsPtr& GetOverlayParams() const { return _overlayParams; }

    void OnDestroy() override;

protected:
    OverlayParamsPtr _overlayParams;
    std::vector<platform::Ref<platform::GameObject>> _closeButtonElements;
    platform::Tween _viewTween;

private:
    bool Animated() const { return !_overlayParams || _overlayParams->AnimationEnabled; }
    detail::CloseButtonWiring _closeWiring;
};

} // namespace vantor
