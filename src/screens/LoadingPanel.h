#pragma once
// The panel shown while the game starts.
#include "screens/navigation/PanelView.h"

namespace stompix {

class LoadingPanel : public vantor::PanelView {
public:
    /// Opens, then clears the success flag.
    void Open(const vantor::PanelParamsPtr& params) override;
    /// Closes and reports the close.
    void Close() override;
};

} // namespace stompix
