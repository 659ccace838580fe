/*
 * Shows and hides one overlay, either at once or by scaling. OpenOverlay is the manager's entry:
 * it stores the parameters, runs Open to activate the object, then reports Opened directly or
 * starts the scale-in. The close button stays hidden while either animation runs, and a single
 * tween slot ensures that opening and closing never animate together.
 */
#include "screens/navigation/OverlayView.h"

#include "screens/navigation/Nav.h"
#include "screens/navigation/OverlayManager.h"

namespace vantor {

void OverlayView::OpenOverlay(const OverlayParamsPtr& params) {
    _overlayParams = params;
    Open(params);
    SetCloseButtonVisibility(false);
    // Stops a scale-out left from an earlier close before it can act on the reopened overlay; the
    // scale is then reset, as that tween may have stopped midway.
    _viewTween.Kill();
    transform().SetLocalScale(platform::Vec3(1));
    if (!Animated()) {
        OnOpened();
        SetCloseButtonVisibility(true);
        return;
    }
    transform().SetLocalScale(platform::Vec3(0.3f));
    _viewTween = detail::ScaleIn(*this);
}

void OverlayView::Open(const OverlayParamsPtr& params) {
    ContentBase::OpenContent(params);
}

void OverlayView::OpenContent(const ContentParamsPtr& params) {
    // Overlay parameters go through Open, so a screen's override also runs for generic openings.
    if (auto overlay = std::dynamic_pointer_cast<OverlayParams>(params)) {
        Open(overlay);
    } else {
        ContentBase::OpenContent(params);
    }
}

void OverlayView::CloseButtonClicked() {
    platform::Button* button = CloseButton.Get();
    if (button && button->gameObject().ActiveSelf()) {
        if (OverlayManager* overlays = Nav::Overlay()) {
            // Closes through the manager, so Closing is raised before the view starts to close.
            overlays->Close();
        }
    }
}

void OverlayView::Close() {
    SetCloseButtonVisibility(false);
    // An opening still running would report Opened after the overlay has closed.
    _viewTween.Kill();
    if (!Animated()) {
        // Deactivated before reporting, so Closed handlers find the object inactive and may reopen
        // it without it being switched off afterwards.
        gameObject().SetActive(false);
        OnClosed();
        return;
    }
    _viewTween = detail::ScaleOut(*this);
}

void OverlayView::SetCloseButtonVisibility(bool visible) {
    _closeWiring.SetVisible(visible, CloseButton.Get(), _closeButtonElements, this,
                            &OverlayView::CloseButtonClicked);
}

void OverlayView::OnDestroy() {
    _closeWiring.Release(CloseButton.Get(), this, &OverlayView::CloseButtonClicked);
}

} // namespace vantor
