/*
 * Adds a flag reset and the OnClosed report to the base panel.
 */
#include "screens/LoadingPanel.h"

namespace stompix {

void LoadingPanel::Open(const vantor::PanelParamsPtr& params) {
    PanelView::Open(params);
    IsSuccess = false;
}

void LoadingPanel::Close() {
    PanelView::Close();
    OnClosed();
}

} // namespace stompix
