/*
 * Routes pointer clicks and calls from code through one check before listeners run.
 */
#include "platform/ui/Button.h"

namespace platform {

void Button::OnPointerClick(PointerEventData& /*eventData*/) {
    Press();
}

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    OnClick.Invoke();
}

} // namespace platform
