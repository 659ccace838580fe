/*
 * Plays a popup's opening and closing around ContentBase's activation. Opening and restoring both
 * activate the view, hide the close button and scale in; closing hides the button and scales out.
 * The two animations share _viewTween, so each stops the other before it starts.
 */
#include "screens/navigation/PopupView.h"

#include "screens/navigation/Nav.h"
#include "screens/navigation/PopupManager.h"

namespace vantor {

bool PopupView::OpenPopup(const PopupParamsPtr& params) {
    Open(params);
    SetCloseButtonVisibility(false);
    OpeningAnimation();
    return true;
}

bool PopupView::RestorePopup(const std::any& info) {
    Restore(info);
    SetCloseButtonVisibility(false);
    OpeningAnimation();
    return true;
}

void PopupView::Restore(const std::any& /*info*/) {
    // Activates directly instead of going through OpenContent, which is how the earlier parameters
    // stay in place; `info` is left to overrides.
    InternalActivateContent();
}

void PopupView::Open(const PopupParamsPtr& params) {
    ContentBase::OpenContent(params);
}

void PopupView::OpenContent(const ContentParamsPtr& params) {
    if (auto popup = std::dynamic_pointer_cast<PopupParams>(params)) {
        Open(popup);
    } else {
        ContentBase::OpenContent(params);
    }
}

void PopupView::ClosePopup() {
    Close();
}

void PopupView::Close() {
    SetCloseButtonVisibility(false);
    ClosingAnimation();
}

void PopupView::ClosePopupNow() {
    // Stopped first, because a scale-out left running would later deactivate the view and report
    // Closed a second time.
    StopViewAnimation();
    SetCloseButtonVisibility(false);
    gameObject().SetActive(false);
    OnClosed();
}

void PopupView::CloseButtonClicked() {
    platform::Button* button = CloseButton.Get();
    if (button && button->gameObject().ActiveSelf()) {
        if (PopupManager* popups = Nav::Popup()) {
            // Goes through the manager, whose Close does the base class's part and then calls
            // ClosePopup on the active view.
            popups->Close();
        }
    }
}

void PopupView::OpeningAnimation() {
    // A close still running would deactivate the view after it opened again.
    StopViewAnimation();
    _viewTween = detail::ScaleIn(*this);
}

void PopupView::ClosingAnimation() {
    // An opening still running would report Opened after the view has closed.
    StopViewAnimation();
    _viewTween = detail::ScaleOut(*this);
}

void PopupView::StopViewAnimation() {
    _viewTween.Kill();
    _viewTween = {};
}

void PopupView::SetCloseButtonVisibility(bool visible) {
    _closeWiring.SetVisible(visible, CloseButton.Get(), _closeButtonElements, this,
                            &PopupView::CloseButtonClicked);
}

void PopupView::OnDestroy() {
    // The click handler is bound to this view, so it must come off the button before the view
    // goes.
    _closeWiring.Release(CloseButton.Get(), this, &PopupView::CloseButtonClicked);
}

} // namespace vantor
