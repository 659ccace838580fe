#pragma once
// Shows at most one overlay, the top-most layer.
#include "screens/navigation/ContentManagerBase.h"
#include "screens/navigation/OverlayView.h"

namespace vantor {

class OverlayManager : public ContentManagerBase {
public:
    /// The last overlay view that closed.
    platform::Ref<OverlayView> PreviousOverlayView;

    /// The active view as an overlay, or nullptr.
    OverlayView* ActiveOverlayView() const;

    /// Refused (logged) while an overlay is active; otherwise Open with new OverlayParams
    /// {contentType, animation on, close button honoured, background shown}.
    OverlayView* Open(const std::string& contentType);
    /// The handshake and the view's OpenOverlay(params); does not check for an active overlay.
    virtual OverlayView* Open(const OverlayParamsPtr& params);
    /// Passes a close-button click to the active overlay (logged when there is none).
    void CloseButtonClicked();
    /// The registered view of `contentType` as an overlay, or nullptr.
    OverlayView* GetOverlayView(const std::string& contentType);

    void Close() override;
    void ContentClosed(bool isSuccess) override;
};

} // namespace vantor
