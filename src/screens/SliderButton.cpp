/*
 * Keeps a switch's stored state, its two knobs and its track fill in step. Clicks go through
 * SwitchState and setup through Initialize; both store the state first and then call SetState,
 * which swaps the knobs, runs the event lists and finally places knobs and fill. Unbound parts are
 * skipped one by one.
 */
#include "screens/SliderButton.h"

#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"

namespace stompix {
namespace {
platform::Vec3 WorldPosition(platform::GameObject& object) {
    if (const platform::RectTransform* rect = platform::RectTransform::Of(object)) {
        return rect->Position();
    }
    return object.transform().Position();
}
} // namespace

void SliderButton::Bind(platform::Image* activeImage, platform::GameObject* enabledPosition,
                        platform::GameObject* enabledKnob, platform::GameObject* disabledPosition,
                        platform::GameObject* disabledKnob) {
    _activeImage = activeImage;
    _enabledPosition = enabledPosition;
    _enabledKnob = enabledKnob;
    _disabledPosition = disabledPosition;
    _disabledKnob = disabledKnob;
}

void SliderButton::Initialize(bool isEnabled) {
    _isEnabled = isEnabled;
    SetState(isEnabled, true);
}

void SliderButton::SwitchState() {
    _isEnabled = !_isEnabled;
    SetState(_isEnabled, false);
}

void SliderButton::OnPointerClick(platform::PointerEventData& /*eventData*/) {
    SwitchState();
}

// Leaves _isEnabled alone: a direct call changes the display and runs the lists, but IsEnabled()
// and the next flip still go by the stored state.
void SliderButton::SetState(bool isEnabled, bool instant) {
    // Listeners run here, before knobs or fill move; through Initialize or SwitchState they
    // already read the new value from IsEnabled().
    IsOpened(isEnabled);
    platform::GameObject* target = (isEnabled ? _enabledPosition : _disabledPosition).Get();
    if (target) {
        const float x = WorldPosition(*target).x;
        // Both knobs move, the hidden one too, so the knob shown after the next flip starts where
        // this one stands.
        MoveKnobX(_enabledKnob.Get(), x, instant);
        MoveKnobX(_disabledKnob.Get(), x, instant);
    }
    if (platform::Image* fill = _activeImage.Get()) {
        const float amount = isEnabled ? 1.0f : 0.0f;
        platform::UiTweens::KillTweens(*fill);
        if (instant) {
            fill->SetFillAmount(amount);
        } else {
            platform::UiTweens::Fill(*fill, amount, 0.58f).SetUpdate(true);
        }
    }
}

void SliderButton::MoveKnobX(platform::GameObject* knob, float x, bool instant) {
    if (!knob) {
        return;
    }
    // Ends a slide still under way before the position is read; otherwise the old tween would go
    // on pulling the knob to its former target.
    platform::TransformTweens::Kill(knob->transform());
    platform::Vec3 p = WorldPosition(*knob);
    p.x = x;
    if (instant) {
        if (platform::RectTransform* rect = platform::RectTransform::Of(*knob)) {
            rect->SetPosition(p);
        } else {
            knob->transform().SetPosition(p);
        }
    } else {
        platform::TransformTweens::Move(knob->transform(), p, 0.5f).SetUpdate(true);
    }
}

void SliderButton::IsOpened(bool status) {
    if (platform::GameObject* on = _enabledKnob.Get()) {
        on->SetActive(status);
    }
    if (platform::GameObject* off = _disabledKnob.Get()) {
        off->SetActive(!status);
    }
    OnClickEvents.Invoke();
    if (status) {
        OnEnableEvents.Invoke();
    } else {
        OnDisableEvents.Invoke();
    }
}

} // namespace stompix
