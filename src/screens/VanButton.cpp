/*
 * Turns press and release into a click, with the scale following the press. A press counts only
 * while the button is interactable, and the release fires only if that press still stands and the
 * pointer is over the button.
 */
#include "screens/VanButton.h"

#include "platform/tween/TransformTweens.h"

namespace stompix {

void VanButton::ScaleTo(float scale) {
    // Stops the running scale first, so a quick tap grows back from the size reached, say 0.95.
    platform::TransformTweens::Kill(transform());
    platform::TransformTweens::Scale(transform(), scale, 0.2f).SetUpdate(true);
}

void VanButton::OnPointerDown(platform::PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (!IsInteractable()) {
        return;
    }
    isPressed = true;
    ScaleTo(0.9f);
}

void VanButton::OnPointerUp(platform::PointerEventData& eventData) {
    Selectable::OnPointerUp(eventData);
    if (isPressed && isTargeted) {
        OnClick.Invoke();
    }
    isPressed = false;
    ScaleTo(1.0f);
}

void VanButton::OnPointerClick(platform::PointerEventData& /*eventData*/) {
    // The click fires on release instead (OnPointerUp).
}

void VanButton::OnPointerEnter(platform::PointerEventData& eventData) {
    Selectable::OnPointerEnter(eventData);
    isTargeted = true;
}

void VanButton::OnPointerExit(platform::PointerEventData& eventData) {
    Selectable::OnPointerExit(eventData);
    isTargeted = false;
    // Leaving cancels the press: sliding back on and releasing fires nothing.
    isPressed = false;
    ScaleTo(1.0f);
}

} // namespace stompix
