/*
 * Listens for connectivity while open and closes on the first report of a connection. Open
 * subscribes after the base open, and Close and OnDestroy both unsubscribe. The event is kept with
 * its token, so the right one is released even if the binding changes.
 */
#include "screens/NoInternetOverlay.h"

#include "screens/ScreenBindings.h"

namespace stompix {

void NoInternetOverlay::Open(const vantor::OverlayParamsPtr& params) {
    OverlayView::Open(params);
    Unsubscribe();
    if (platform::Event<bool>* status = ScreenBindings::ConnectivityStatusChanged) {
        _source = status;
        platform::Ref<NoInternetOverlay> self(this);
        _token = status->Subscribe([self](bool connected) {
            if (NoInternetOverlay* overlay = self.Get()) {
                overlay->OnStatusChanged(connected);
            }
        });
    }
}

void NoInternetOverlay::Close() {
    OverlayView::Close();
    Unsubscribe();
}

void NoInternetOverlay::OnStatusChanged(bool connected) {
    // A lost connection changes nothing, and an inactive overlay is not closed again.
    if (connected && gameObject().ActiveSelf()) {
        Close();
    }
}

void NoInternetOverlay::Unsubscribe() {
    if (_source && _token) {
        _source->Unsubscribe(_token);
    }
    _source = nullptr;
    _token = {};
}

void NoInternetOverlay::OnDestroy() {
    OverlayView::OnDestroy();
    Unsubscribe();
}

} // namespace stompix
