#pragma once
// What one pointer event tells its handlers: where the pointer is, where it was pressed, what it
// is over and what it pressed. Positions are screen pixels (origin bottom-left, y up).
#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"

namespace platform {

struct PointerEventData {
    /// Which pointer: 0 the mouse's left button or the first touch; further touches count up.
    int pointerId = 0;
    /// Where the pointer is now.
    Vec2 position{0};
    /// Movement since the previous event of this pointer.
    Vec2 delta{0};
    /// Where it went down (valid while pressed and in the release that ends the press).
    Vec2 pressPosition{0};
    /// The topmost object hit at `position` (the object of the graphic that was hit).
    Ref<GameObject> pointerCurrentRaycast;
    /// The object hit when the pointer went down.
    Ref<GameObject> pointerPressRaycast;
    /// The object that took the press (the one with a down handler, or with a click handler).
    Ref<GameObject> pointerPress;
    /// The object that receives the drag events of this press, if any.
    Ref<GameObject> pointerDrag;
    /// The object the pointer is over as far as enter and exit go.
    Ref<GameObject> pointerEnter;
    /// True while the pointer is held down.
    bool pressed = false;
    /// True once the pointer has moved past the drag threshold during this press.
    bool dragging = false;
    /// Consecutive clicks on the same object (1 for a single click).
    int clickCount = 0;
    /// A handler may set this to stop the event system from doing more with this event.
    bool used = false;
};

} // namespace platform
