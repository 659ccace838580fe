/*
 * Opens, swaps and closes the one active panel. Opening runs Initialize and hands the parameters
 * to the view it returns. Changing first checks that the target is registered, then has CloseAndDo
 * close the current panel and open the next from a callback. Closing goes through the view, and
 * ContentClosed records that view as the previous panel before the base class takes over.
 */
#include "screens/navigation/PanelManager.h"

#include <stdexcept>

namespace vantor {

PanelView* PanelManager::ActivePanelView() const {
    return dynamic_cast<PanelView*>(ActiveView.Get());
}

PanelView* PanelManager::Open(const std::string& contentType) {
    return Open(std::make_shared<PanelParams>(contentType));
}

PanelView* PanelManager::Open(const PanelParamsPtr& params) {
    if (ContentBase* active = ActiveView.Get()) {
        const std::string activeType = ActiveParams ? ActiveParams->ContentType : active->ContentType;
        Log.Error(activeType + " is ALREADY opened. Close it or use ChangePanel");
        return nullptr;
    }
    Log.Debug("Opening Panel: " + (params ? params->ContentType : std::string()));
    ContentBase* view = Initialize(params);
    if (!view) {
        return nullptr;
    }
    auto* panel = dynamic_cast<PanelView*>(view);
    // A view of another kind is still opened, as plain content, yet the caller gets nullptr; a
    // null result therefore does not prove that nothing opened.
    if (!panel) {
        view->OpenContent(params);
        return nullptr;
    }
    // Stored before Open runs, so a screen's override can already read Parameters().
    panel->_panelParams = params;
    panel->Open(params);
    return panel;
}

void PanelManager::ChangePanel(const std::string& contentType) {
    ChangePanel(std::make_shared<PanelParams>(contentType));
}

void PanelManager::ChangePanel(const PanelParamsPtr& params) {
    if (!params) {
        Open(params); // logs the missing parameters
        return;
    }
    if (CompareActiveContentType(params->ContentType)) {
        return;
    }
    if (!FindView(params->ContentType)) {
        // Checked before the active panel closes: a change to a panel that does not exist
        // leaves the one on screen as it is rather than leaving no panel at all (the same error
        // as the opening handshake's).
        ContentManagerBase::Log.Error("Content Definition could NOT be found!");
        return;
    }
    Log.Debug("Changing Panel To: " + params->ContentType);
    // The callback can run after this manager has been destroyed, so it goes through a Ref and
    // does nothing once that is empty. Capturing the shared pointer by value keeps the parameters
    // alive until then.
    platform::Ref<PanelManager> self(this);
    CloseAndDo([self, params] {
        if (PanelManager* manager = self.Get()) {
            manager->Open(params);
        }
    });
}

PanelView* PanelManager::GetPanelView(const std::string& contentType) {
    platform::Ref<ContentBase> view;
    if (!Definitions().TryGetValue(contentType, view)) {
        throw std::invalid_argument("Content type " + contentType + " is not defined as a panel!");
    }
    return dynamic_cast<PanelView*>(view.Get());
}

void PanelManager::Close() {
    ContentManagerBase::Close();
    ContentBase* view = ActiveView.Get();
    if (!view) {
        return;
    }
    Log.Debug("Closing Panel: " + view->ContentType);
    view->Close();
    view->OnClosed();
}

void PanelManager::ContentClosed(bool isSuccess) {
    if (ContentBase* view = ActiveView.Get()) {
        // When the closing view is not a panel the cast gives nullptr, which clears the earlier
        // value.
        PreviousPanelView = dynamic_cast<PanelView*>(view);
        Log.Debug("Panel Closed: " + view->ContentType);
    }
    ContentManagerBase::ContentClosed(isSuccess);
}

} // namespace vantor
