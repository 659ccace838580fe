#pragma once
// Asks the player to update the app; its OK button opens the app's store page.
#include "platform/ui/Button.h"
#include "screens/navigation/PopupView.h"

namespace stompix {

class UpdateRequiredPopup : public vantor::PopupView {
public:
    /// Scene wiring: the OK button (its click opens the store page).
    void Bind(platform::Button* okButton);
    /// Opens the app's store page.
    void OkClicked();

    void OnDestroy() override;

private:
    platform::Ref<platform::Button> _okButton;
};

} // namespace stompix
