/*
 * Connects the OK button's click to the store page binding, and removes the listener when the
 * button is replaced or the popup is destroyed.
 */
#include "screens/UpdateRequiredPopup.h"

#include "screens/ScreenBindings.h"

namespace stompix {

void UpdateRequiredPopup::Bind(platform::Button* okButton) {
    // Detaching the previous button first keeps it from still calling OkClicked, and keeps binding
    // the same button twice from subscribing twice.
    if (platform::Button* old = _okButton.Get()) {
        old->OnClick.Unsubscribe(this, &UpdateRequiredPopup::OkClicked);
    }
    _okButton = okButton;
    if (okButton) {
        okButton->OnClick.Subscribe(this, &UpdateRequiredPopup::OkClicked);
    }
}

void UpdateRequiredPopup::OkClicked() {
    if (ScreenBindings::OpenStorePage) {
        ScreenBindings::OpenStorePage();
    }
}

void UpdateRequiredPopup::OnDestroy() {
    PopupView::OnDestroy();
    if (platform::Button* ok = _okButton.Get()) {
        ok->OnClick.Unsubscribe(this, &UpdateRequiredPopup::OkClicked);
    }
}

} // namespace stompix
