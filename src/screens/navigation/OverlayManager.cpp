/*
 * Drives overlays through the shared handshake: Initialize selects the view and listens to it,
 * then OpenOverlay shows it. Closing announces first, then asks the view to close, and the view's
 * Closed event brings control back to ContentClosed. Only the opening by name refuses when an
 * overlay is already active; callers passing parameters must check that themselves.
 */
#include "screens/navigation/OverlayManager.h"

namespace vantor {

OverlayView* OverlayManager::ActiveOverlayView() const {
    return dynamic_cast<OverlayView*>(ActiveView.Get());
}

OverlayView* OverlayManager::Open(const std::string& contentType) {
    if (ContentBase* active = ActiveView.Get()) {
        const std::string activeType = ActiveParams ? ActiveParams->ContentType : active->ContentType;
        Log.Error("Can NOT open " + contentType + " overlay because " + activeType + " is ALREADY active!");
        return nullptr;
    }
    return Open(std::make_shared<OverlayParams>(contentType, false, true, true));
}

OverlayView* OverlayManager::Open(const OverlayParamsPtr& params) {
    Log.Debug("Opening Overlay: " + (params ? params->ContentType : std::string()));
    // Null parameters get this far and are logged and rejected here.
    ContentBase* view = Initialize(params);
    if (!view) {
        return nullptr;
    }
    auto* overlay = dynamic_cast<OverlayView*>(view);
    if (!overlay) {
        // A registered view of another kind is still opened and stays active, though the caller
        // receives nullptr.
        view->OpenContent(params);
        return nullptr;
    }
    overlay->OpenOverlay(params);
    return overlay;
}

void OverlayManager::CloseButtonClicked() {
    OverlayView* view = ActiveOverlayView();
    if (!view) {
        Log.Error("ActivePopupView is NULL!");
        return;
    }
    view->CloseButtonClicked();
}

OverlayView* OverlayManager::GetOverlayView(const std::string& contentType) {
    return dynamic_cast<OverlayView*>(FindView(contentType));
}

void OverlayManager::Close() {
    ContentManagerBase::Close();
    // Read after Closing was raised, since a handler may already have ended the active view.
    ContentBase* view = ActiveView.Get();
    if (!view) {
        return;
    }
    Log.Debug("Closing Overlay: " + view->ContentType);
    view->Close();
}

void OverlayManager::ContentClosed(bool isSuccess) {
    if (ContentBase* view = ActiveView.Get()) {
        // Recorded before the base call, which clears ActiveView.
        PreviousOverlayView = dynamic_cast<OverlayView*>(view);
        Log.Debug("Overlay Closed: " + view->ContentType);
    }
    ContentManagerBase::ContentClosed(isSuccess);
}

} // namespace vantor
