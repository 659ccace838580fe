/*
 * Turns pointer events and the interactable switch into a tint on a graphic. Handlers and setters
 * store their value and call UpdateTint, which derives the state afresh through CurrentState, so
 * there is no stored state that could disagree with the flags.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace platform {

void Selectable::SetInteractable(bool value) {
    _interactable = value;
    UpdateTint();
}

bool Selectable::IsInteractable() const {
    return _interactable && CanvasGroup::InteractableOf(gameObject());
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = _targetGraphic.Get()) {
        return g;
    }
    return GetComponent<Graphic>();
}

void Selectable::SetColors(const ColorBlock& colors) {
    _colors = colors;
    UpdateTint();
}

void Selectable::SetTintEnabled(bool enabled) {
    _tintEnabled = enabled;
    if (!enabled) {
        if (Graphic* g = TargetGraphic()) {
            // UpdateTint does nothing while tinting is off, so the neutral tint is set here;
            // otherwise the last state's colour would stay.
            g->SetTint(Color(1));
        }
    } else {
        UpdateTint();
    }
}

// The order is the priority: disabled beats pressed, and pressed beats highlighted. A press
// dragged off the widget therefore still reads as Pressed until the pointer is released.
SelectionState Selectable::CurrentState() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (_pointerDown) {
        return SelectionState::Pressed;
    }
    return _pointerInside ? SelectionState::Highlighted : SelectionState::Normal;
}

void Selectable::OnPointerDown(PointerEventData& /*eventData*/) {
    _pointerDown = true;
    UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData& /*eventData*/) {
    _pointerDown = false;
    UpdateTint();
}

void Selectable::OnPointerEnter(PointerEventData& /*eventData*/) {
    _pointerInside = true;
    UpdateTint();
}

void Selectable::OnPointerExit(PointerEventData& /*eventData*/) {
    _pointerInside = false;
    UpdateTint();
}

void Selectable::OnEnable() {
    UpdateTint();
}

void Selectable::OnDisable() {
    // Without this, a press or hover held at the moment of disabling would still count at the next
    // OnEnable, which tints from these flags.
    _pointerDown = false;
    _pointerInside = false;
}

void Selectable::UpdateTint() {
    if (!_tintEnabled) {
        return;
    }
    Graphic* g = TargetGraphic();
    if (!g) {
        return;
    }
    switch (CurrentState()) {
    case SelectionState::Normal:
        g->SetTint(_colors.normal);
        break;
    case SelectionState::Highlighted:
        g->SetTint(_colors.highlighted);
        break;
    case SelectionState::Pressed:
        g->SetTint(_colors.pressed);
        break;
    case SelectionState::Disabled:
        g->SetTint(_colors.disabled);
        break;
    }
}

} // namespace platform
