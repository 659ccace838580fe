#pragma once
// The consent text with embedded links: a tap on a link opens it in the browser (http and https
// only, started without a shell); a tap anywhere else does nothing. Its OK button does nothing.
#include "platform/ui/Label.h"
#include "platform/ui/PointerHandlers.h"
#include "screens/navigation/OverlayView.h"

namespace stompix {

class ConsentOverlay : public vantor::OverlayView, public platform::IPointerClickHandler {
public:
    /// Scene wiring: the rich text with the links.
    void Bind(platform::Label* linkText) { _linkText = linkText; }

    void OnPointerClick(platform::PointerEventData& eventData) override;
    /// The OK button's handler: nothing.
    void OkClicked() {}

private:
    platform::Ref<platform::Label> _linkText;
};

} // namespace stompix
