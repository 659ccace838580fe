#pragma once
// A button that fires on release, shrinking to 0.9 while it is held. The release fires the click
// only when the pointer is still on the button; the engine's own click does nothing.
#include "platform/ui/Button.h"

namespace stompix {

class VanButton : public platform::Button {
public:
    bool isTargeted = false;
    bool isPressed = false;

    void OnPointerDown(platform::PointerEventData& eventData) override;
    void OnPointerUp(platform::PointerEventData& eventData) override;
    void OnPointerClick(platform::PointerEventData& eventData) override;
    void OnPointerEnter(platform::PointerEventData& eventData) override;
    void OnPointerExit(platform::PointerEventData& eventData) override;

private:
    void ScaleTo(float scale);
};

} // namespace stompix
