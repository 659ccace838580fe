/*
 * Keeps one state per pointer id and turns raw positions into handler calls, made before the entry
 * point returns. Down, move and up store the new position, raycast it and update the hover, and
 * only then deal with the press or drag, so handlers read fresh event data. A press picks its
 * press and drag targets on the way down; later calls use those stored targets, and Release ends
 * the press for an up, a leave or a repeated down. Targets are held as Ref because handlers may
 * destroy objects between steps.
 */
#include "platform/ui/EventSystem.h"

#include "platform/time/Time.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UiDrawList.h"

namespace platform {
namespace {

constexpr double kDoubleClickSeconds = 0.3;

bool IsAncestorOrSelf(const GameObject* ancestor, const GameObject* object) {
    for (const GameObject* o = object; o; o = o->Parent()) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}

// The deepest object that is `a` or above it and also `b` or above it.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* o = a; o; o = o->Parent()) {
        if (IsAncestorOrSelf(o, b)) {
            return o;
        }
    }
    return nullptr;
}

double Now() {
    return Time::RealtimeD();
}

} // namespace

EventSystem& EventSystem::Current() {
    static EventSystem system;
    return system;
}

void EventSystem::ResetStatics() {
    // Assigns over the one static object, so references obtained from Current() stay valid.
    Current() = EventSystem();
}

std::vector<GameObject*> EventSystem::RaycastAll(Vec2 position) const {
    std::vector<UiDrawItem> items;
    UiDrawList::Collect(items);
    std::vector<GameObject*> hits;
    for (size_t i = items.size(); i-- > 0;) {
        if (items[i].graphic->Raycast(position)) {
            hits.push_back(&items[i].graphic->gameObject());
        }
    }
    return hits;
}

GameObject* EventSystem::Raycast(Vec2 position) const {
    std::vector<UiDrawItem> items;
    UiDrawList::Collect(items);
    for (size_t i = items.size(); i-- > 0;) {
        if (items[i].graphic->Raycast(position)) {
            return &items[i].graphic->gameObject();
        }
    }
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const auto it = _pointers.find(pointerId);
    // Tests the last stored position against the present draw list, so a graphic that appeared
    // under a resting pointer counts; an unknown pointer gives false.
    return it != _pointers.end() && Raycast(it->second.data.position) != nullptr;
}

bool EventSystem::IsPressed(int pointerId) const {
    const auto it = _pointers.find(pointerId);
    return it != _pointers.end() && it->second.data.pressed;
}

const PointerEventData* EventSystem::Pointer(int pointerId) const {
    const auto it = _pointers.find(pointerId);
    // The address stays good while other pointers are added, since std::map does not move its
    // elements, but not past Reset().
    return it == _pointers.end() ? nullptr : &it->second.data;
}

void EventSystem::Reset() {
    _pointers.clear();
}

EventSystem::PointerState& EventSystem::State(int pointerId) {
    PointerState& s = _pointers[pointerId];
    s.data.pointerId = pointerId;
    return s;
}

void EventSystem::UpdateHover(PointerState& state, GameObject* hit) {
    PointerEventData& e = state.data;
    GameObject* entered = e.pointerEnter.Get();
    if (entered == hit) {
        return;
    }
    // Exit from the old object up to (not including) the first object the new one shares with
    // it; enter from the new object up to that same object. Handlers see the new hover target.
    GameObject* common = (entered && hit) ? CommonRoot(entered, hit) : nullptr;
    // Both chains are gathered before any handler runs, because a handler may reparent or destroy
    // objects. Going from A/B/C to A/D, the common object is A: C and B get exits, D gets an
    // enter, and A hears nothing. With no common object both chains run to their roots.
    std::vector<Ref<GameObject>> exits;
    for (GameObject* o = entered; o && o != common; o = o->Parent()) {
        exits.emplace_back(o);
    }
    std::vector<Ref<GameObject>> enters;
    for (GameObject* o = hit; o && o != common; o = o->Parent()) {
        enters.emplace_back(o);
    }
    e.pointerEnter = hit;
    for (const Ref<GameObject>& o : exits) {
        ExecuteEvents::Execute<IPointerExitHandler>(o.Get(),
                                                    [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    }
    for (const Ref<GameObject>& o : enters) {
        ExecuteEvents::Execute<IPointerEnterHandler>(o.Get(),
                                                     [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
    }
}

void EventSystem::PointerDown(Vec2 position, int pointerId) {
    if (!Accepts(pointerId)) {
        return;
    }
    PointerState& s = State(pointerId);
    PointerEventData& e = s.data;
    // Has to come before the position and raycast are overwritten: Release judges the click by the
    // stored raycast, so the old press ends where the pointer was last seen.
    if (e.pressed) {
        Release(s); // a down without its up: finish the old press first
    }
    e.delta = position - e.position;
    e.position = position;
    e.pressPosition = position;
    e.pressed = true;
    e.dragging = false;
    e.used = false;
    GameObject* hit = Raycast(position);
    e.pointerCurrentRaycast = hit;
    e.pointerPressRaycast = hit;
    UpdateHover(s, hit);

    s.eligibleForClick = true;
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // The click handler is only a fallback. A child with just a down handler inside a button
    // becomes the press target itself, and the button gets no click, since Release wants the two
    // to be the same object.
    if (!pressed) {
        pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    }
    const double now = Now();
    // Times are measured from press to press, while lastClicked is set only by a completed click.
    // Clicks on one object pressed at 0, 0.2 and 0.4 s count 1, 2, 3; a gap of 0.3 s or more
    // starts again at 1.
    if (pressed && s.lastClicked.Get() == pressed && now - s.lastClickTime < kDoubleClickSeconds) {
        ++e.clickCount;
    } else {
        e.clickCount = 1;
    }
    s.lastClickTime = now;
    e.pointerPress = pressed;
    e.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    // Runs only when no IDragHandler exists anywhere up the chain, so a distant one wins over a
    // nearer object that has only IBeginDragHandler.
    if (!e.pointerDrag) {
        e.pointerDrag = ExecuteEvents::GetEventHandler<IBeginDragHandler>(hit);
    }
}

void EventSystem::PointerMove(Vec2 position, int pointerId) {
    if (!Accepts(pointerId)) {
        return;
    }
    PointerState& s = State(pointerId);
    PointerEventData& e = s.data;
    e.delta = position - e.position;
    e.position = position;
    e.used = false;
    GameObject* hit = Raycast(position);
    e.pointerCurrentRaycast = hit;
    UpdateHover(s, hit);
    if (!e.pressed) {
        return;
    }
    GameObject* drag = e.pointerDrag.Get();
    if (!drag) {
        return;
    }
    // Measured from the press position, not per move: three moves of 4 pixels in one direction
    // start a drag on the third (12 against the default 10). OnBeginDrag still sees dragging as
    // false.
    if (!e.dragging && glm::length(position - e.pressPosition) >= _dragThreshold) {
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        e.dragging = true;
    }
    if (!e.dragging) {
        return;
    }
    // The drag target is read again because OnBeginDrag may have destroyed it. Clearing
    // pointerPress keeps Release from sending a second OnPointerUp. When one object is both
    // targets it keeps the press, and can still be clicked after a drag.
    if (GameObject* press = e.pointerPress.Get(); press && press != e.pointerDrag.Get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        s.eligibleForClick = false;
        e.pointerPress = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler>(e.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::PointerUp(Vec2 position, int pointerId) {
    if (!Accepts(pointerId)) {
        return;
    }
    PointerState& s = State(pointerId);
    PointerEventData& e = s.data;
    if (!e.pressed) {
        return;
    }
    e.delta = position - e.position;
    e.position = position;
    e.used = false;
    GameObject* hit = Raycast(position);
    e.pointerCurrentRaycast = hit;
    UpdateHover(s, hit);
    Release(s);
}

// Does no hit test of its own: pointerCurrentRaycast must already hold the object under the
// pointer. Handlers run in the order up, click, end drag.
void EventSystem::Release(PointerState& s) {
    PointerEventData& e = s.data;
    GameObject* hit = e.pointerCurrentRaycast.Get();
    Ref<GameObject> press = e.pointerPress;
    ExecuteEvents::Execute<IPointerUpHandler>(press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    // The click handler is looked up after OnPointerUp, so a component disabled there is no longer
    // found. The test on press matters because a missing press and a missing handler would
    // otherwise compare equal as nulls.
    if (press && press.Get() == clickHandler && s.eligibleForClick) {
        s.lastClicked = press;
        ExecuteEvents::Execute<IPointerClickHandler>(press.Get(),
                                                     [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    if (e.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(e.pointerDrag.Get(),
                                                [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
    // Cleared only after the handlers, which can therefore still read the press and drag state.
    e.pressed = false;
    e.dragging = false;
    s.eligibleForClick = false;
    e.pointerPress = nullptr;
    e.pointerDrag = nullptr;
}

void EventSystem::PointerLeave(int pointerId) {
    if (!Accepts(pointerId)) {
        return;
    }
    // Looked up with find, not State(), so a leave from an unknown pointer creates no entry.
    const auto it = _pointers.find(pointerId);
    if (it == _pointers.end()) {
        return;
    }
    PointerState& s = it->second;
    if (s.data.pressed) {
        Release(s);
    }
    // The release comes first because it needs the raycast that is cleared below. The entry itself
    // stays in the map with its last click, which lets separate finger taps add up to a double
    // click.
    UpdateHover(s, nullptr);
    s.data.pointerCurrentRaycast = nullptr;
}

void EventSystem::Tap(Vec2 position, int pointerId, bool leaveAfter) {
    // Both calls use the same position, so the tap itself has no move that could start a drag.
    PointerDown(position, pointerId);
    PointerUp(position, pointerId);
    if (leaveAfter) {
        PointerLeave(pointerId);
    }
}

} // namespace platform
