/*
 * Opens a panel through ContentBase and closes it in two immediate steps; only OpenPanel stores
 * the parameters here, so OpenContent by itself leaves Parameters() as it was.
 */
#include "screens/navigation/PanelView.h"

namespace vantor {

void PanelView::Open(const PanelParamsPtr& params) {
    ContentBase::OpenContent(params);
}

void PanelView::OpenPanel(const PanelParamsPtr& params) {
    _panelParams = params;
    Open(params);
}

void PanelView::ClosePanel() {
    Close();
    OnClosed();
}

void PanelView::OpenContent(const ContentParamsPtr& params) {
    if (auto panel = std::dynamic_pointer_cast<PanelParams>(params)) {
        Open(panel);
    } else {
        ContentBase::OpenContent(params);
    }
}

} // namespace vantor
