#pragma once
// A button: a click (press and release on it) while it is active and interactable raises
// OnClick. Listeners are added with OnClick.Subscribe (a lambda, or an object and member
// function that Unsubscribe removes again) and all removed with OnClick.Clear().
#include "platform/event/Event.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Button : public Selectable, public IPointerClickHandler {
public:
    /// Raised by a click, and by Press().
    Event<> OnClick;

    /// The engine's own click: Press().
    void OnPointerClick(PointerEventData& eventData) override;
    /// Raises OnClick when the button is active and interactable; otherwise nothing.
    void Press();
};

} // namespace platform
