/*
 * Moves a single backdrop between the popup root and the overlay root as views open and close, and
 * lifts chosen elements onto it. Awake records the elements' parents and the backdrop's alpha,
 * then subscribes to both managers, whose events drive the rest. Overlays have priority: a popup
 * that opens while one is active does not take the backdrop. Configure has to come before Awake,
 * which reads what it stores.
 */
#include "screens/navigation/BlackenManager.h"

#include "platform/log/Log.h"
#include "screens/navigation/Nav.h"

#include <algorithm>

namespace vantor {

bool NonBlockedObjectInfo::Has(const std::string& contentType) const {
    return std::find(ContentTypes.begin(), ContentTypes.end(), contentType) != ContentTypes.end();
}

void BlackenManager::Configure(platform::GameObject* popupRoot, platform::GameObject* overlayRoot,
                               platform::GameObject* backgroundObject,
                               platform::RawImage* backgroundObjectImage,
                               std::vector<NonBlockedObjectInfo> nonBlockedObjects) {
    _popupRoot = popupRoot;
    _overlayRoot = overlayRoot;
    _backgroundObject = backgroundObject;
    _backgroundObjectImage = backgroundObjectImage;
    _nonBlockedObjects = std::move(nonBlockedObjects);
}

void BlackenManager::Awake() {
    for (NonBlockedObjectInfo& info : _nonBlockedObjects) {
        // Recorded before anything is lifted, because lifting changes the parent and this is where
        // the element goes back to.
        if (platform::GameObject* object = info.Object.Get()) {
            info.OriginalParent = object->Parent();
        }
    }
    if (const platform::RawImage* image = _backgroundObjectImage.Get()) {
        // Kept because a popup with a transparent background sets the alpha to 0; PopupClosed
        // restores this value.
        _initialAlphaValue = image->Alpha();
    }
    OverlayManager* overlays = Nav::Overlay();
    PopupManager* popups = Nav::Popup();
    // Subscribes to both managers or to neither. When it stops here, _subscribed stays false and
    // OnDestroy has nothing to undo.
    if (!overlays || !popups) {
        platform::Log::Warning("BlackenManager: no popup or overlay manager in the scene");
        return;
    }
    overlays->Opening.Subscribe(this, &BlackenManager::OverlayOpening);
    overlays->Closed.Subscribe(this, &BlackenManager::OverlayClosed);
    popups->Opening.Subscribe(this, &BlackenManager::PopupOpening);
    popups->Closed.Subscribe(this, &BlackenManager::PopupClosed);
    popups->AllPopupsClosed.Subscribe(this, &BlackenManager::PopupsAllClosed);
    _subscribed = true;
}

void BlackenManager::OnDestroy() {
    if (!_subscribed) {
        return;
    }
    if (OverlayManager* overlays = Nav::Overlay()) {
        overlays->Opening.Unsubscribe(this, &BlackenManager::OverlayOpening);
        overlays->Closed.Unsubscribe(this, &BlackenManager::OverlayClosed);
    }
    if (PopupManager* popups = Nav::Popup()) {
        popups->Opening.Unsubscribe(this, &BlackenManager::PopupOpening);
        popups->Closed.Unsubscribe(this, &BlackenManager::PopupClosed);
        popups->AllPopupsClosed.Unsubscribe(this, &BlackenManager::PopupsAllClosed);
    }
    _subscribed = false;
}

void BlackenManager::ShowBackdrop() {
    if (platform::GameObject* backdrop = _backgroundObject.Get(); backdrop && !backdrop->ActiveSelf()) {
        backdrop->SetActive(true);
    }
}

void BlackenManager::SetBackdropAlpha(float alpha) {
    if (platform::RawImage* image = _backgroundObjectImage.Get()) {
        image->SetAlpha(alpha);
    }
}

void BlackenManager::MoveBackdropUnder(const platform::Ref<platform::GameObject>& root) {
    platform::GameObject* backdrop = _backgroundObject.Get();
    platform::GameObject* parent = root.Get();
    if (!backdrop || !parent) {
        return;
    }
    backdrop->transform().SetParent(&parent->transform(), true);
    // As first sibling the backdrop lies behind the views under the same root.
    backdrop->transform().SetAsFirstSibling();
}

void BlackenManager::OverlayOpening(const std::string& contentType) {
    ShowBackdrop();
    // ViewState takes the popup first, then the overlay. An empty string means that nothing of
    // that kind is opening, so the manager's active view is used for it.
    HandleElementElevation({"", contentType});
    MoveBackdropUnder(_overlayRoot);
}

void BlackenManager::PopupOpening(const std::string& contentType) {
    PopupManager* popups = Nav::Popup();
    if (popups) {
        const auto& transparent = popups->PopupsWithTransparentBackground();
        if (std::find(transparent.begin(), transparent.end(), contentType) != transparent.end()) {
            SetBackdropAlpha(0);
        }
    }
    // Done before the overlay check, so the elements are placed anew even when the backdrop stays
    // where it is.
    HandleElementElevation({contentType, ""});
    OverlayManager* overlays = Nav::Overlay();
    if (overlays && overlays->ActiveView) {
        return; // the backdrop stays with the overlay
    }
    ShowBackdrop();
    MoveBackdropUnder(_popupRoot);
}

void BlackenManager::OverlayClosed(const std::string& /*contentType*/) {
    HandleElementElevation({});
    PopupManager* popups = Nav::Popup();
    if (!popups || !popups->ActiveView) {
        if (platform::GameObject* backdrop = _backgroundObject.Get()) {
            backdrop->SetActive(false);
        }
    } else {
        // A popup is still up, so the backdrop goes back to its root instead of being hidden.
        MoveBackdropUnder(_popupRoot);
    }
}

void BlackenManager::PopupClosed(const std::string& /*contentType*/) {
    // Undoes the alpha of 0 set for a transparent popup, so the next one dims again. The backdrop
    // is not hidden here, since another popup may follow; PopupsAllClosed does that.
    SetBackdropAlpha(_initialAlphaValue);
    HandleElementElevation({});
}

void BlackenManager::PopupsAllClosed() {
    OverlayManager* overlays = Nav::Overlay();
    // An overlay still up needs the backdrop; OverlayClosed hides it later if no popup is active.
    if (!overlays || !overlays->ActiveView) {
        if (platform::GameObject* backdrop = _backgroundObject.Get()) {
            backdrop->SetActive(false);
        }
    }
}

void BlackenManager::HandleElementElevation(const ViewState& activating) {
    auto activeType = [](const ContentManagerBase* manager) -> std::string {
        if (!manager || !manager->ActiveView) {
            return "";
        }
        return manager->ActiveParams ? manager->ActiveParams->ContentType : manager->ActiveView->ContentType;
    };
    // An opening view takes precedence over the one its manager reports as active.
    const std::string overlay = !activating.Overlay.empty() ? activating.Overlay : activeType(Nav::Overlay());
    const std::string popup = !activating.Popup.empty() ? activating.Popup : activeType(Nav::Popup());
    platform::GameObject* backdrop = _backgroundObject.Get();
    for (NonBlockedObjectInfo& info : _nonBlockedObjects) {
        platform::GameObject* element = info.Object.Get();
        if (!element) {
            continue;
        }
        // An overlay shuts out the popup's type. With popup P up and no overlay, an element
        // listing P is lifted; once overlay O opens, the same element goes back unless it also
        // lists O.
        const bool lift = (overlay.empty() && info.Has(popup)) || info.Has(overlay);
        if (lift) {
            if (backdrop) {
                element->transform().SetParent(&backdrop->transform(), true);
            }
            // A call lifts at most one element, so the list order is the priority. Elements after
            // the lifted one are left as they are.
            return;
        }
        if (platform::GameObject* parent = info.OriginalParent.Get()) {
            element->transform().SetParent(&parent->transform(), true);
            element->transform().SetAsFirstSibling();
        }
    }
}

} // namespace vantor
