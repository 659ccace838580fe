#pragma once
// Turns pointer input into UI events. The windowed app feeds it from its input events, tests
// call the same entry points; each call dispatches at once, on the main thread.
//
// Hit testing: the topmost graphic under the pointer that is a raycast target (UiDrawList order,
// read backwards). An event goes to the first object from the hit object upwards that has an
// active, enabled component implementing the event's handler interface, and to every such
// component on that object.
//
// Per pointer:
//   - down: enter/exit for the hit object, then OnPointerDown (the object that took it, or the
//     first click handler up the chain, becomes the press target); the first drag handler up
//     the chain becomes the drag target.
//   - move while pressed: enter/exit; once the pointer is `PixelDragThreshold` pixels from where
//     it went down, OnBeginDrag, then OnDrag on every move. A drag target other than the press
//     target takes the press away (OnPointerUp to it, and no click).
//   - up: OnPointerUp to the press target; OnPointerClick when the pointer is released over the
//     object that took the press; OnEndDrag when dragging.
//   - move while not pressed (a mouse hovering): enter/exit only.
//   - leave: the pointer is gone (a finger lifted, the mouse left the window): exits.
// Screen positions are pixels, origin bottom-left, y up.
#include "platform/scene/StaticState.h"
#include "platform/ui/PointerEventData.h"

#include <map>
#include <vector>

namespace platform {

class Graphic;

class EventSystem {
public:
    /// The event system of the program.
    static EventSystem& Current();

    void PointerDown(Vec2 position, int pointerId = 0);
    void PointerMove(Vec2 position, int pointerId = 0);
    void PointerUp(Vec2 position, int pointerId = 0);
    /// The pointer left: ends a press (as a release where it is) and sends the exits.
    void PointerLeave(int pointerId = 0);
    /// A whole tap at one point: down, then up (a finger: leave after it).
    void Tap(Vec2 position, int pointerId = 0, bool leaveAfter = true);

    /// The objects of the graphics under `position`, topmost first.
    std::vector<GameObject*> RaycastAll(Vec2 position) const;
    /// The object of the topmost graphic under `position`, or nullptr.
    GameObject* Raycast(Vec2 position) const;
    /// Whether pointer `pointerId` is over a UI graphic now.
    bool IsPointerOverGameObject(int pointerId = 0) const;
    /// Whether pointer `pointerId` is held down.
    bool IsPressed(int pointerId = 0) const;
    /// The event data of a pointer seen before, or nullptr.
    const PointerEventData* Pointer(int pointerId) const;

    /// Distance in pixels a press must travel before it becomes a drag (10 by default).
    float PixelDragThreshold() const { return _dragThreshold; }
    void SetPixelDragThreshold(float pixels) { _dragThreshold = pixels < 0 ? 0 : pixels; }
    /// With multi-touch off only pointer 0 is processed (on by default).
    bool MultiTouchEnabled() const { return _multiTouch; }
    void SetMultiTouchEnabled(bool enabled) { _multiTouch = enabled; }
    /// Switched off, every entry point does nothing (on by default).
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }

    /// Forgets every pointer without sending events (tests, scene changes).
    void Reset();
    /// The program's event system as it started: no pointers, every setting at its default (with
    /// the rest of the process-wide state).
    static void ResetStatics();

private:
    static inline const bool _staticReset = StaticState::Register("EventSystem", &ResetStatics);

    struct PointerState {
        PointerEventData data;
        bool eligibleForClick = false;
        double lastClickTime = -1;
        Ref<GameObject> lastClicked;
    };
    bool Accepts(int pointerId) const { return _enabled && (_multiTouch || pointerId == 0); }
    PointerState& State(int pointerId);
    void UpdateHover(PointerState& state, GameObject* hit);
    void Release(PointerState& state);

    std::map<int, PointerState> _pointers;
    float _dragThreshold = 10;
    bool _multiTouch = true;
    bool _enabled = true;
};

} // namespace platform
