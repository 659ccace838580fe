#pragma once
// Shown while there is no connection; it closes itself when the connectivity checker reports one.
#include "screens/navigation/OverlayView.h"

namespace stompix {

class NoInternetOverlay : public vantor::OverlayView {
public:
    /// Opens, then listens to the connectivity checker.
    void Open(const vantor::OverlayParamsPtr& params) override;
    /// Closes, then stops listening.
    void Close() override;
    /// A connection closes the overlay.
    void OnStatusChanged(bool connected);

    void OnDestroy() override;

private:
    void Unsubscribe();
    platform::Event<bool>* _source = nullptr;
    platform::EventToken _token;
};

} // namespace stompix
