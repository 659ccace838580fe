/*
 * Turns pointer callbacks into the hub's static events and hands them on to the joystick widget
 * while it is shown. OnBeginDrag starts a gate routine, OnDrag opens it by setting
 * _joystickEnabled once the finger has travelled far enough, and the routine's callback then
 * raises DragBegin. If the hub is inactive at that moment, the start is parked in _cachedEvent for
 * a later OnDrag to announce. Release, Reset and Toggle stop a gate that is still waiting.
 */
#include "fighters/InputController.h"

#include "foundation/CoroutineController.h"
#include "platform/camera/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Screen.h"

#include <glm/geometric.hpp>

namespace stompix {

using platform::PointerEventData;
using platform::Vec2;
using platform::Vec3;

void InputController::SetJoystick(platform::Joystick* joystick) {
    _joystick = joystick;
}

void InputController::SetRaycastCatcher(platform::Image* catcher) {
    _raycastCatcher = catcher;
}

platform::Camera* InputController::MainCamera() {
    if (!_mainCamera) {
        _mainCamera = platform::Camera::Main();
    }
    return _mainCamera.Get();
}

void InputController::OnAwake() {
    // SetMultiTouchEnabled only stores the flag, so it has to be called before this point to take
    // effect.
    platform::EventSystem::Current().SetMultiTouchEnabled(_multiTouchEnabled);
}

void InputController::Start() {
    _halfScreen = Vec2(static_cast<float>(platform::Screen::Width()) * 0.5f,
                       static_cast<float>(platform::Screen::Height()) * 0.5f);
    _joystickEnabled = false;
    _idle = false;
}

bool InputController::JoystickShown() const {
    const platform::Joystick* joystick = _joystick.Get();
    return joystick && joystick->IsActiveAndEnabled();
}

void InputController::ToggleJoystick(bool toggle) {
    if (platform::Joystick* joystick = _joystick.Get()) {
        // Centring on hide matters too: PlayerController reads the stick's axes without asking
        // whether the widget is shown.
        joystick->Reset();
        joystick->gameObject().SetActive(toggle);
    }
}

void InputController::StopGate() {
    if (vantor::CoroutineController::IsCoroutineRunning(WaitJoystickCoroutineKey)) {
        vantor::CoroutineController::StopCoroutine(WaitJoystickCoroutineKey);
    }
}

void InputController::Toggle(bool on) {
    // The drag has to pass the travel test again. Travel is measured from the press position, so a
    // finger already far enough away passes on its next drag callback.
    _joystickEnabled = false;
    _active = on;
    if (platform::Image* catcher = _raycastCatcher.Get()) {
        catcher->gameObject().SetActive(on);
    }
    if (on && IsPressed) {
        if (_lastBeginEvent) {
            PointerEventData replay = *_lastBeginEvent;
            OnDrag(replay);
        }
        // Only the presence of a value counts here: it makes the next OnDrag while active raise
        // DragBegin first, with the press position of the live event.
        _cachedEvent = PointerEventData{};
    }
    StopGate();
}

void InputController::Reset() {
    // Cleared before Pressed is raised, so listeners that read IsPressed already see false.
    IsPressed = false;
    Pressed.Invoke(false);
    Toggle(false);
}

void InputController::OnPointerDown(PointerEventData& eventData) {
    if (_active) {
        PointerDown.Invoke(eventData.position);
    }
    IsPressed = true;
    Pressed.Invoke(true);
    if (JoystickShown()) {
        _joystick->OnPointerDown(eventData);
    }
}

void InputController::OnPointerUp(PointerEventData& eventData) {
    if (_active) {
        PointerUp.Invoke();
    }
    // A press released before the gate opened is dropped here and does not become a DragBegin.
    StopGate();
    IsPressed = false;
    Pressed.Invoke(false);
    _cachedEvent.reset();
    if (JoystickShown()) {
        _joystick->OnPointerUp(eventData);
    }
}

platform::Routine InputController::WaitForJoystickEnabled(platform::Ref<InputController> self) {
    // Holding a Ref lets the routine end by itself when the hub is destroyed; the callback then
    // finds no hub and returns.
    while (self && !self->_joystickEnabled) {
        co_await platform::NextFrame{};
    }
}

void InputController::OnBeginDrag(PointerEventData& eventData) {
    _dragStart = eventData.position;
    platform::Ref<InputController> self(this);
    // Copied because the callback runs on a later frame, after this handler's event reference may
    // have changed or gone.
    const PointerEventData begin = eventData;
    vantor::CoroutineController::StartCoroutine(
        WaitForJoystickEnabled(self), WaitJoystickCoroutineKey, true, [self, begin](bool isStopped) {
            InputController* hub = self.Get();
            if (isStopped || !hub) {
                return;
            }
            hub->_idle = false;
            if (hub->_active) {
                DragBegin.Invoke(Vec3(begin.pressPosition.x, begin.pressPosition.y, 0));
                hub->_lastBeginEvent = begin;
            } else {
                hub->_cachedEvent = begin;
            }
        });
}

void InputController::OnDrag(PointerEventData& eventData) {
    // At 400 dots per inch the limit is 400 * 0.005 = 2 pixels: a travel of exactly 2 does not
    // confirm the drag, anything more does.
    if (!_joystickEnabled && glm::distance(eventData.position, eventData.pressPosition) >
                                 platform::Screen::Dpi() * InitialInputTreshold) {
        _joystickEnabled = true;
    }
    Vec2 d(0);
    switch (_inputType) {
    case InputType::LocalJoystick:
        d = eventData.position - eventData.pressPosition;
        break;
    case InputType::ScreenSpace:
        d = eventData.position - _halfScreen;
        break;
    case InputType::ScaledScreenSpace:
        d = Vec2(eventData.position.x / static_cast<float>(platform::Screen::Width()),
                 eventData.position.y / static_cast<float>(platform::Screen::Height()));
        break;
    }
    if (JoystickShown()) {
        _joystick->OnDrag(eventData);
    }
    // Returns ahead of the _active test, so this mode reports even while the hub is inactive, and
    // it does not wait for the travel threshold.
    if (_inputType == InputType::ScaledScreenSpace) {
        ScaledDragging.Invoke(Vec3(d.x, d.y, 0));
        return;
    }
    // The widget above has already received the event, so the stick follows the finger even before
    // the drag is confirmed. ScreenSpace passes this test without confirmation.
    if (_inputType == InputType::LocalJoystick && !_joystickEnabled) {
        return;
    }
    float heading = 0;
    if (platform::Camera* camera = MainCamera()) {
        heading = camera->transform().EulerAngles().y;
    }
    // Screen y becomes ground z. With heading 0, a press at (100, 100) dragged to (130, 140) gives
    // d = (30, 40) and w = (30, 0, 40); the length stays in pixels and is not normalised.
    const Vec3 w = platform::math::AngleAxis(heading, platform::math::Up()) * Vec3(d.x, 0, d.y);
    if (_active) {
        if (_cachedEvent) {
            DragBegin.Invoke(Vec3(eventData.pressPosition.x, eventData.pressPosition.y, 0));
            _cachedEvent.reset();
        }
        Dragging.Invoke(eventData.position, eventData.delta);
        DragInProgress.Invoke(w, Vec3(d.x, d.y, 0));
    }
}

void InputController::OnEndDrag(PointerEventData& eventData) {
    _joystickEnabled = false;
    _idle = true;
    if (_active) {
        DragEnd.Invoke(eventData);
    } else {
        _cachedEvent.reset();
    }
}

} // namespace stompix
