/*
 * Prepares a popup behind a loading overlay and shows it only when its content is ready. OpenPopup
 * starts two coroutines that race. Content that finishes first stops the timer and leads through
 * OnContentReady and, if an overlay is up, its Closed event to Show. A timer that runs out first
 * calls ClosePopup, which stops the content. _contentInitialized tells the two phases apart.
 */
#include "screens/navigation/AsyncPopupView.h"

#include "foundation/CoroutineController.h"
#include "screens/navigation/Nav.h"

namespace vantor {

bool AsyncPopupView::CheckRequiredConditions(const AsyncPopupParamsPtr& /*params*/) {
    return true;
}

platform::Routine AsyncPopupView::InitializeContent() {
    co_await platform::NextFrame{};
}

bool AsyncPopupView::OpenPopup(const PopupParamsPtr& params) {
    _contentInitialized = false;
    _popupOpened = false;
    // The cast gives null for plain popup parameters. Those are wrapped below with no time limit,
    // but the condition check still receives the null.
    AsyncPopupParamsPtr conditionParams = std::dynamic_pointer_cast<AsyncPopupParams>(params);
    _asyncParams = conditionParams;
    if (!_asyncParams && params) {
        _asyncParams = std::make_shared<AsyncPopupParams>(*params, -1);
    }
    if (!_asyncParams) {
        return false;
    }
    Initialize(_asyncParams);

    if (!CheckRequiredConditions(conditionParams)) {
        Close();
        return false;
    }
    if (_asyncParams->ShowLoadingOverlay) {
        if (OverlayManager* overlays = Nav::Overlay()) {
            overlays->Open(std::make_shared<OverlayParams>(_asyncParams->LoadingOverlayContentType, false,
                                                           false, false));
        }
    }
    // With -1 the deadline is the largest time point, which the timer's comparison never passes;
    // with 5 it lies five seconds from now.
    _toBeClosedAt = _asyncParams->WaitTimeInSeconds == -1
                        ? NavigationClock::MaxValue()
                        : NavigationClock::UtcNow() + std::chrono::seconds(_asyncParams->WaitTimeInSeconds);

    platform::Routine timer = WaitTimer();
    _timerKey = CoroutineController::GenerateKey(timer);
    CoroutineController::StartCoroutine(std::move(timer), _timerKey, false);

    platform::Routine content = InitializeContent();
    _contentKey = CoroutineController::GenerateKey(content);
    platform::Ref<AsyncPopupView> self(this);
    CoroutineController::StartCoroutine(std::move(content), _contentKey, false, [self](bool isStopped) {
        if (AsyncPopupView* view = self.Get()) {
            view->OnContentReady(isStopped);
        }
    });
    return true;
}

platform::Routine AsyncPopupView::WaitTimer() {
    platform::Ref<AsyncPopupView> self(this);
    while (true) {
        // The deadline is polled, so the close can come about 0.1 s after it.
        co_await platform::WaitForSecondsRealtime{0.1f};
        if (!self) {
            co_return;
        }
        if (NavigationClock::UtcNow() > _toBeClosedAt) {
            _log.Info("Waiting timer has finished. Closing popup!");
            ClosePopup();
            co_return;
        }
    }
}

void AsyncPopupView::OnContentReady(bool isStopped) {
    // ClosePopup and OnDestroy stop the content routine through StopPreparing; a preparation ended
    // that way must not show the popup.
    if (isStopped) {
        return;
    }
    // The limit covers only the preparation, so it must not close a popup that is about to be
    // shown.
    if (CoroutineController::IsCoroutineRunning(_timerKey)) {
        CoroutineController::StopCoroutine(_timerKey);
    }
    _contentInitialized = true;
    OverlayManager* overlays = Nav::Overlay();
    if (!_asyncParams || !_asyncParams->ShowLoadingOverlay || !overlays || !overlays->ActiveView) {
        Show();
        return;
    }
    // Subscribed before Close, so a Closed event raised during that call is not missed. The flag
    // prevents a second subscription.
    if (!_waitingForOverlay) {
        overlays->Closed.Subscribe(this, &AsyncPopupView::OverlayClosed);
        _waitingForOverlay = true;
    }
    overlays->Close();
}

void AsyncPopupView::OverlayClosed(const std::string& contentType) {
    // Another overlay may close in the meantime; only the loading overlay's type brings the popup
    // up.
    if (!_asyncParams || contentType != _asyncParams->LoadingOverlayContentType) {
        return;
    }
    Show();
}

void AsyncPopupView::Show() {
    UnsubscribeOverlay();
    // ClosePopup may have run while the overlay was closing. It clears this flag, and the popup
    // then stays closed.
    if (!_contentInitialized) {
        return;
    }
    Open(_asyncParams);
    SetCloseButtonVisibility(false);
    OpeningAnimation();
}

void AsyncPopupView::StopPreparing() {
    // The key is empty until OpenPopup has started the routine, and a finished routine no longer
    // runs, so both are checked.
    if (!_contentKey.empty() && CoroutineController::IsCoroutineRunning(_contentKey)) {
        CoroutineController::StopCoroutine(_contentKey);
    }
    if (!_timerKey.empty() && CoroutineController::IsCoroutineRunning(_timerKey)) {
        CoroutineController::StopCoroutine(_timerKey);
    }
}

void AsyncPopupView::ClosePopup() {
    if (!_contentInitialized) {
        StopPreparing();
        UnsubscribeOverlay();
        if (OverlayManager* overlays = Nav::Overlay()) {
            overlays->Close();
        }
    }
    Close();
    _contentInitialized = false;
}

void AsyncPopupView::OnOpened() {
    PopupView::OnOpened();
    _popupOpened = true;
}

void AsyncPopupView::CloseButtonClicked() {
    if (_popupOpened) {
        PopupView::CloseButtonClicked();
    }
}

void AsyncPopupView::UnsubscribeOverlay() {
    if (!_waitingForOverlay) {
        return;
    }
    if (OverlayManager* overlays = Nav::Overlay()) {
        overlays->Closed.Unsubscribe(this, &AsyncPopupView::OverlayClosed);
    }
    _waitingForOverlay = false;
}

void AsyncPopupView::OnDestroy() {
    PopupView::OnDestroy();
    UnsubscribeOverlay();
    StopPreparing();
}

} // namespace vantor
