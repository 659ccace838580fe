#include "screens/navigation/OverlayView.h"

#include "platform/tween/TransformTweens.h"
#include "screens/navigation/Nav.h"
#include "screens/navigation/OverlayManager.h"

namespace vantor {

void OverlayView::OpenOverlay(const OverlayParamsPtr& params) {
    _overlayParams = params;
    Open(params);
    SetCloseButtonVisibility(false);
    _viewTween.Kill();
    transform().SetLocalScale(platform::Vec3(1));
    if (!Animated()) {
        OnOpened();
        SetCloseButtonVisibility(true);
        return;
    }
    transform().SetLocalScale(platform::Vec3(0.3f));
    platform::Ref<OverlayView> self(this);
    _viewTween = platform::TransformTweens::Scale(transform(), 1.0f, 0.3f)
                     .SetEase(platform::Ease::OutBack)
                     .OnComplete([self] {
                         if (OverlayView* view = self.Get()) {
                             view->OnOpened();
                             view->SetCloseButtonVisibility(true);
                         }
                     });
}

void OverlayView::Open(const OverlayParamsPtr& params) {
    ContentBase::OpenContent(params);
}

void OverlayView::OpenContent(const ContentParamsPtr& params) {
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
            overlays->Close();
        }
    }
}

void OverlayView::Close() {
    SetCloseButtonVisibility(false);
    // An opening still running would report Opened after the overlay has closed.
    _viewTween.Kill();
    if (!Animated()) {
        gameObject().SetActive(false);
        OnClosed();
        return;
    }
    platform::Ref<OverlayView> self(this);
    _viewTween = platform::TransformTweens::Scale(transform(), 0.3f, 0.2f)
                     .SetEase(platform::Ease::InBack)
                     .OnComplete([self] {
                         if (OverlayView* view = self.Get()) {
                             view->gameObject().SetActive(false);
                             view->OnClosed();
                         }
                     });
}

void OverlayView::SetCloseButtonVisibility(bool visible) {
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
    if (visible && !_closeWired) {
        button->OnClick.Subscribe(this, &OverlayView::CloseButtonClicked);
        _closeWired = true;
    } else if (!visible && _closeWired) {
        button->OnClick.Unsubscribe(this, &OverlayView::CloseButtonClicked);
        _closeWired = false;
    }
}

void OverlayView::OnDestroy() {
    if (platform::Button* button = CloseButton.Get(); button && _closeWired) {
        button->OnClick.Unsubscribe(this, &OverlayView::CloseButtonClicked);
        _closeWired = false;
    }
}

} // namespace vantor
