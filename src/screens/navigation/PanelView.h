#pragma once
// A panel: a full-screen page, one at a time. Opening a panel activates it; it raises Opened
// only if the screen itself calls OnOpened().
#include "foundation/VanLog.h"
#include "screens/navigation/ContentBase.h"
#include "screens/navigation/PanelParams.h"

namespace vantor {

class PanelManager;

class PanelView : public ContentBase {
public:
    VanLog Log{"PanelView", DebugLevels::Info};

    /// Initialize and activate with `params`. Screens override it and call the base.
    virtual void Open(const PanelParamsPtr& params);
    /// Keeps `params` as the panel's parameters, then Open(params).
    void OpenPanel(const PanelParamsPtr& params);
    /// Close(), then OnClosed().
    void ClosePanel();
    /// The parameters the panel was opened with.
    const PanelParamsPtr& Parameters() const { return _panelParams; }
    /// A member-wise copy of them (nullptr when there are none).
    PanelParamsPtr GetParameters() const {
        return _panelParams ? _panelParams->CreateShallowCopy() : nullptr;
    }

    /// Forwards panel parameters to Open; other parameters open as plain content.
    void OpenContent(const ContentParamsPtr& params) override;

protected:
    PanelParamsPtr _panelParams;

private:
    friend class PanelManager;
};

} // namespace vantor
