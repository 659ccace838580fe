#pragma once
// Keeps a dimming backdrop behind the active popup or overlay and lifts chosen interface
// elements above it. The backdrop is shown while a popup or an overlay is up; between two
// consecutive popups it stays.
#include "platform/scene/Component.h"
#include "platform/ui/RawImage.h"
#include "screens/navigation/NonBlockedObjectInfo.h"
#include "screens/navigation/ViewState.h"

#include <string>
#include <vector>

namespace vantor {

class BlackenManager : public platform::Component {
public:
    /// Scene wiring: the parents of the popups and of the overlays, the backdrop and its image,
    /// and the elements that may stay above it. Set before the component wakes.
    void Configure(platform::GameObject* popupRoot, platform::GameObject* overlayRoot,
                   platform::GameObject* backgroundObject, platform::RawImage* backgroundObjectImage,
                   std::vector<NonBlockedObjectInfo> nonBlockedObjects);

    /// Lifts the first element whose content types hold the opening (or active) overlay, or
    /// else popup, above the backdrop; elements before it go back under their own parents.
    void HandleElementElevation(const ViewState& activating);

    const std::vector<NonBlockedObjectInfo>& NonBlockedObjects() const { return _nonBlockedObjects; }
    float InitialAlphaValue() const { return _initialAlphaValue; }

    void Awake() override;
    void OnDestroy() override;

private:
    void OverlayOpening(const std::string& contentType);
    void PopupOpening(const std::string& contentType);
    void OverlayClosed(const std::string& contentType);
    void PopupClosed(const std::string& contentType);
    void PopupsAllClosed();
    void MoveBackdropUnder(const platform::Ref<platform::GameObject>& root);
    void ShowBackdrop();
    void SetBackdropAlpha(float alpha);

    platform::Ref<platform::GameObject> _popupRoot;
    platform::Ref<platform::GameObject> _overlayRoot;
    platform::Ref<platform::GameObject> _backgroundObject;
    platform::Ref<platform::RawImage> _backgroundObjectImage;
    std::vector<NonBlockedObjectInfo> _nonBlockedObjects;
    float _initialAlphaValue = 1;
    bool _subscribed = false;
};

} // namespace vantor
