#pragma once
// A slide switch: a knob that slides between an "on" and an "off" position over a track that
// fills. A click on it flips it. Every state change runs the OnClickEvents list, then
// OnEnableEvents (now on) or OnDisableEvents (now off): the lists a screen wires its actions to.
#include "platform/event/Event.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandlers.h"

namespace stompix {

class SliderButton : public platform::Component, public platform::IPointerClickHandler {
public:
    /// Scene wiring: the fill image, the two knob positions and the two knobs.
    void Bind(platform::Image* activeImage, platform::GameObject* enabledPosition,
              platform::GameObject* enabledKnob, platform::GameObject* disabledPosition,
              platform::GameObject* disabledKnob);

    /// Editor-wired lists (named apart from the component callbacks OnEnable/OnDisable).
    platform::Event<> OnClickEvents;
    platform::Event<> OnEnableEvents;
    platform::Event<> OnDisableEvents;

    bool IsEnabled() const { return _isEnabled; }

    /// Stores the state and shows it at once.
    void Initialize(bool isEnabled);
    /// Flips the state, animated.
    void SwitchState();
    /// Shows the state: knobs at the enabled or disabled x (keeping their y and z) and the fill
    /// at 1 or 0, at once or animated (knobs over 0.5 s, fill over 0.58 s).
    void SetState(bool isEnabled, bool instant);
    /// Shows the matching knob, then runs the lists.
    void IsOpened(bool status);

    void OnPointerClick(platform::PointerEventData& eventData) override;

private:
    void MoveKnobX(platform::GameObject* knob, float x, bool instant);

    platform::Ref<platform::Image> _activeImage;
    platform::Ref<platform::GameObject> _enabledPosition;
    platform::Ref<platform::GameObject> _enabledKnob;
    platform::Ref<platform::GameObject> _disabledPosition;
    platform::Ref<platform::GameObject> _disabledKnob;
    bool _isEnabled = true;
};

} // namespace stompix
