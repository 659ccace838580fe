/*
 * Turns a press and its drags into a direction and moves the handle to match. OnPointerDown and
 * OnDrag both go through Apply, while release and disabling go through Reset. The held flag links
 * them: drags count only between a press and its end.
 */
#include "platform/ui/Joystick.h"

#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace platform {

void Joystick::SetBackground(RectTransform* background) {
    _background = background;
}

void Joystick::SetHandle(RectTransform* handle) {
    _handle = handle;
}

RectTransform* Joystick::Background() const {
    // Without a separate background, the joystick's own rect supplies the centre and radius.
    if (RectTransform* b = _background.Get()) {
        return b;
    }
    return GetComponent<RectTransform>();
}

RectTransform* Joystick::Handle() const {
    return _handle.Get();
}

void Joystick::SetType(JoystickType type) {
    _type = type;
    // A press in progress keeps its background visible; OnPointerUp hides it later.
    if (RectTransform* b = _background.Get(); b && type == JoystickType::Floating && !_held) {
        b->gameObject().SetActive(false);
    }
}

void Joystick::SetDeadZone(float deadZone) {
    _deadZone = std::clamp(deadZone, 0.0f, 1.0f);
}

void Joystick::SetHandleRange(float range) {
    _handleRange = std::max(range, 0.0f);
}

void Joystick::Reset() {
    _input = Vec2(0);
    if (RectTransform* h = _handle.Get()) {
        h->SetAnchoredPosition(Vec2(0));
    }
}

void Joystick::Start() {
    // Applies the hiding again for a background assigned after the type was set.
    SetType(_type);
}

void Joystick::OnDisable() {
    // Cleared so that later drags of the interrupted press are ignored until a new press.
    _held = false;
    Reset();
}

void Joystick::OnPointerDown(PointerEventData& eventData) {
    _held = true;
    RectTransform* b = _background.Get();
    if (b && _type == JoystickType::Floating) {
        b->gameObject().SetActive(true);
        // Moved before Apply, which measures from the background's position, so a floating press
        // starts at the centre.
        b->SetPosition(Vec3(eventData.position, b->Position().z));
    }
    Apply(eventData.position);
}

void Joystick::OnDrag(PointerEventData& eventData) {
    if (_held) {
        Apply(eventData.position);
    }
}

void Joystick::OnPointerUp(PointerEventData& /*eventData*/) {
    _held = false;
    Reset();
    if (RectTransform* b = _background.Get(); b && _type == JoystickType::Floating) {
        b->gameObject().SetActive(false);
    }
}

void Joystick::Apply(Vec2 screenPoint) {
    const RectTransform* b = Background();
    if (!b) {
        return;
    }
    const Rect world = b->WorldRect();
    const Vec2 radius = world.Size() * 0.5f;
    if (radius.x <= 0 || radius.y <= 0) {
        return;
    }
    Vec2 v = (screenPoint - Vec2(b->Position())) / radius;
    // Dropping the unused axis before measuring keeps sideways movement from getting past the dead
    // zone.
    if (_axis == AxisOptions::Horizontal) {
        v.y = 0;
    } else if (_axis == AxisOptions::Vertical) {
        v.x = 0;
    }
    const float magnitude = glm::length(v);
    if (magnitude <= _deadZone) {
        v = Vec2(0);
    } else if (magnitude > 1) {
        // Keeps the direction at length 1: (1.5, 0) becomes (1, 0). Between dead zone and edge the
        // value is not rescaled, so with a dead zone of 0.2 it jumps from 0 to just above 0.2.
        v /= magnitude;
    }
    _input = v;
    if (RectTransform* h = _handle.Get()) {
        // Uses the background's own size, not the screen pixels used for the radius, because
        // anchored positions are in layout units.
        h->SetAnchoredPosition(v * b->Size() * 0.5f * _handleRange);
    }
}

} // namespace platform
