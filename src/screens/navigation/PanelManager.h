#pragma once
// Shows one full-screen panel at a time and switches between panels.
#include "screens/navigation/ContentManagerBase.h"
#include "screens/navigation/PanelView.h"

namespace vantor {

class PanelManager : public ContentManagerBase {
public:
    /// The last panel view that closed.
    platform::Ref<PanelView> PreviousPanelView;
    VanLog Log{"PanelManager", DebugLevels::Info};

    /// The active view as a panel, or nullptr.
    PanelView* ActivePanelView() const;

    /// Opens a panel with new PanelParams(contentType).
    PanelView* Open(const std::string& contentType);
    /// Refused (logged) while a panel is active; otherwise the handshake, then the view keeps
    /// `params` and opens with them. The view, or nullptr.
    virtual PanelView* Open(const PanelParamsPtr& params);
    /// Nothing when that panel is already active, and nothing but the handshake's error when no
    /// view has that content type (the active panel stays); otherwise closes the active panel
    /// and opens `params` one physics step after it reported closing (at once without one).
    void ChangePanel(const std::string& contentType);
    void ChangePanel(const PanelParamsPtr& params);
    /// The registered view of `contentType` as a panel, or nullptr when it is another kind of
    /// view. Throws std::invalid_argument when no view has that content type.
    PanelView* GetPanelView(const std::string& contentType);

    void Close() override;
    void ContentClosed(bool isSuccess) override;
};

} // namespace vantor
