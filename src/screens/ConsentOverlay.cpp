#include "screens/ConsentOverlay.h"

#include "platform/device/Device.h"

namespace stompix {

void ConsentOverlay::OnPointerClick(platform::PointerEventData& eventData) {
    const platform::Label* text = _linkText.Get();
    if (!text) {
        return;
    }
    const std::string link = text->FindIntersectingLink(eventData.position);
    if (!link.empty()) {
        // The device refuses anything but a well-formed http or https address.
        platform::Device::OpenUrl(link);
    }
}

} // namespace stompix
