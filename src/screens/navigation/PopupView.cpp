#include "screens/navigation/PopupView.h"

#include "platform/tween/TransformTweens.h"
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
    StopViewAnimation();
    SetCloseButtonVisibility(false);
    gameObject().SetActive(false);
    OnClosed();
}

void PopupView::CloseButtonClicked() {
    platform::Button* button = CloseButton.Get();
    if (button && button->gameObject().ActiveSelf()) {
        if (PopupManager* popups = Nav::Popup()) {
            popups->Close();
        }
    }
}

void PopupView::OpeningAnimation() {
    // A close still running would deactivate the view after it opened again.
    StopViewAnimation();
    platform::Ref<PopupView> self(this);
    _viewTween = platform::TransformTweens::Scale(transform(), 1.0f, 0.3f)
                     .SetEase(platform::Ease::OutBack)
                     .OnComplete([self] {
                         if (PopupView* view = self.Get()) {
                             view->OnOpened();
                             view->SetCloseButtonVisibility(true);
                         }
                     });
}

void PopupView::ClosingAnimation() {
    // An opening still running would report Opened after the view has closed.
    StopViewAnimation();
    platform::Ref<PopupView> self(this);
    _viewTween = platform::TransformTweens::Scale(transform(), 0.3f, 0.2f)
                     .SetEase(platform::Ease::InBack)
                     .OnComplete([self] {
                         if (PopupView* view = self.Get()) {
                             view->gameObject().SetActive(false);
                             view->OnClosed();
                         }
                     });
}

void PopupView::StopViewAnimation() {
    _viewTween.Kill();
    _viewTween = {};
}

void PopupView::SetCloseButtonVisibility(bool visible) {
    platform::Button* button = CloseButton.Get();
    if (!button) {
        return;
    }
    for (const auto& element : _closeButtonElements) {
        if (platform::GameObject* object = element.Get()) {
            object->SetActive(visible);
        }
    }
    button->gameObject().SetActive(visible);
    // Wired once while shown, so a second show never makes one click close twice.
    if (visible && !_closeWired) {
        button->OnClick.Subscribe(this, &PopupView::CloseButtonClicked);
        _closeWired = true;
    } else if (!visible && _closeWired) {
        button->OnClick.Unsubscribe(this, &PopupView::CloseButtonClicked);
        _closeWired = false;
    }
}

void PopupView::OnDestroy() {
    if (platform::Button* button = CloseButton.Get(); button && _closeWired) {
        button->OnClick.Unsubscribe(this, &PopupView::CloseButtonClicked);
        _closeWired = false;
    }
}

} // namespace vantor
