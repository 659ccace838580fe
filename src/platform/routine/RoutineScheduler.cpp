/*
 * Runs coroutines hosted by components, resuming each when its wait is over. Start runs a routine
 * to its first wait, and three resume passes, for fixed steps, frames and frame ends, pick the
 * ready entries and hand them to Advance. Entries are recycled, with a generation number telling
 * old handles from new ones. Routines may start or stop others while they run, so a depth counter
 * holds back removal from the active list until the outermost operation ends.
 */
#include "platform/routine/RoutineScheduler.h"

#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

#include <algorithm>

namespace platform {

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

// Leaves the generation alone: it has to survive reuse for old handles to stay invalid.
RoutineEntry* RoutineScheduler::Acquire() {
    RoutineEntry* e;
    if (!_free.empty()) {
        e = _free.back();
        _free.pop_back();
    } else {
        e = &_storage.emplace_back();
    }
    e->live = true;
    e->stopRequested = false;
    e->stepping = false;
    e->nested.clear();
    _active.push_back(e);
    return e;
}

void RoutineScheduler::Release(RoutineEntry& e) {
    if (!e.live) {
        return;
    }
    e.live = false;
    // A handle holding generation 3 stops matching once the entry moves on to 4, even after the
    // entry serves another routine.
    ++e.generation;
    if (e.host) {
        --e.host->_routineCount;
    }
    if (e.hostObject) {
        --e.hostObject->_routineCount;
    }
    e.host = nullptr;
    e.hostObject = nullptr;
    e.hostLife.reset();
    e.nested.clear();
    // Destroying the frame runs the routine's destructors, which may start or stop routines.
    Routine dying = std::move(e.routine);
    // By now the entry is cleared and counted as dead, because a destructor run by Reset may call
    // Start, which can compact the list and reuse this very entry. Nothing below touches e.
    ++_dead;
    dying.Reset();
    Compact();
}

// Waits for depth 0 because callers up the stack are walking _active by index or still hold an
// entry pointer.
void RoutineScheduler::Compact() {
    if (_depth != 0 || _dead == 0) {
        return;
    }
    std::erase_if(_active, [this](RoutineEntry* e) {
        if (!e->live) {
            _free.push_back(e);
            return true;
        }
        return false;
    });
    _dead = 0;
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine) {
    if (!routine.Valid() || routine.Done()) {
        return {};
    }
    if (!host.gameObject().ActiveInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '" + host.gameObject().name() +
                   "' is inactive!");
        return {};
    }
    // Keeps the entry from being recycled while Advance works on it, even if the routine ends in
    // its first step.
    ++_depth;
    RoutineEntry* e = Acquire();
    e->routine = std::move(routine);
    e->host = &host;
    e->hostObject = &host.gameObject();
    e->hostLife = host.Life();
    ++host._routineCount;
    ++e->hostObject->_routineCount;
    // Taken before the first step, since a routine that ends there raises the generation.
    // IsRunning then fails and the caller gets an empty handle.
    const RoutineHandle handle{e, e->generation};
    Advance(*e);
    --_depth;
    Compact();
    return IsRunning(handle) ? handle : RoutineHandle{};
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    return h.entry && h.entry->live && h.entry->generation == h.generation && !h.entry->stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (!IsRunning(h)) {
        return;
    }
    // A coroutine frame may be destroyed only while suspended, so a routine that stops itself is
    // merely marked and Advance releases it.
    if (h.entry->stepping) {
        h.entry->stopRequested = true; // released when its step returns
        return;
    }
    Release(*h.entry);
}

void RoutineScheduler::StopAllHostedBy(const Component& host) {
    if (host._routineCount == 0) {
        return;
    }
    ++_depth;
    // Indexing with a fresh size each time tolerates growth: destroying a frame may start
    // routines, which are appended and, if they have the same host, stopped too.
    for (size_t i = 0; i < _active.size(); ++i) {
        RoutineEntry* e = _active[i];
        if (e->live && e->host == &host) {
            Stop({e, e->generation});
        }
    }
    --_depth;
    Compact();
}

void RoutineScheduler::StopAllHostedBy(const GameObject& object) {
    if (object._routineCount == 0) {
        return;
    }
    ++_depth;
    for (size_t i = 0; i < _active.size(); ++i) {
        RoutineEntry* e = _active[i];
        if (e->live && e->hostObject == &object) {
            Stop({e, e->generation});
        }
    }
    --_depth;
    Compact();
}

void RoutineScheduler::StopAll() {
    ++_depth;
    for (size_t i = 0; i < _active.size(); ++i) {
        RoutineEntry* e = _active[i];
        if (e->live) {
            Stop({e, e->generation});
        }
    }
    --_depth;
    Compact();
}

// The order matters: hostObject is followed only after the life record says the host is alive.
bool RoutineScheduler::HostGone(const RoutineEntry& e) const {
    return !e.hostLife || !e.hostLife->alive || !e.hostObject->ActiveInHierarchy();
}

// Steps the innermost routine until something has to wait for a later pass. If A awaits B, A's
// step reports Nested, B is pushed and stepped at once; when B ends it is popped and A continues
// in the same call.
void RoutineScheduler::Advance(RoutineEntry& e) {
    e.stepping = true;
    for (;;) {
        Routine* top = e.nested.empty() ? &e.routine : e.nested.back();
        const bool suspended = top->MoveNext();
        if (e.stopRequested || !e.live) {
            e.stepping = false;
            Release(e);
            return;
        }
        if (!suspended) {
            if (e.nested.empty()) {
                e.stepping = false;
                Release(e);
                return;
            }
            e.nested.pop_back(); // the awaiting routine continues at once
            continue;
        }
        const WaitInstruction& w = top->Current();
        if (w.kind == WaitKind::Nested) {
            // An empty or finished routine is not pushed, so the awaiting one resumes on the next
            // turn of the loop.
            if (w.nested && w.nested->Valid() && !w.nested->Done()) {
                e.nested.push_back(w.nested);
            }
            continue;
        }
        e.wait = w;
        // These stamps let the resume passes tell a wait set just now from an older one.
        e.setFrame = _time.frameCount;
        e.setFixedStep = _time.fixedStepCount;
        e.setAtEndOfFrame = _inEndOfFrame;
        if (w.kind == WaitKind::Seconds) {
            // At time 10.0 a wait of 0.5 gives 10.5, and the first frame at or past that resumes
            // the routine.
            e.until = _time.time + w.seconds;
        } else if (w.kind == WaitKind::Realtime) {
            e.until = _time.realtime + w.seconds;
        }
        e.stepping = false;
        return;
    }
}

template <class Pred>
void RoutineScheduler::ResumeWhere(Pred ready) {
    ++_depth;
    const size_t count = _active.size(); // routines started during this pass wait for the next
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry* e = _active[i];
        // An earlier routine in this pass may have stopped this one; its entry stays listed until
        // Compact.
        if (!e->live) {
            continue;
        }
        // An inactive host ends the routine for good; reactivating the object does not resume it.
        if (HostGone(*e)) {
            Release(*e);
            continue;
        }
        if (ready(*e)) {
            Advance(*e);
        }
    }
    --_depth;
    Compact();
}

void RoutineScheduler::ResumeAfterFixedStep() {
    const int64_t step = _time.fixedStepCount;
    ResumeWhere([step](const RoutineEntry& e) {
        return e.wait.kind == WaitKind::FixedStep && step > e.setFixedStep;
    });
}

void RoutineScheduler::ResumeFrame() {
    const TimeState& t = _time;
    ResumeWhere([&t](const RoutineEntry& e) {
        // Holds back waits set in this same frame, even a wait of zero seconds.
        if (t.frameCount <= e.setFrame) {
            return false;
        }
        switch (e.wait.kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return t.time >= e.until;
        case WaitKind::Realtime:
            return t.realtime >= e.until;
        case WaitKind::Until:
            return !e.wait.condition || (*e.wait.condition)();
        case WaitKind::While:
            return !e.wait.condition || !(*e.wait.condition)();
        // Fixed-step and end-of-frame waits belong to the other two passes.
        default:
            return false;
        }
    });
}

void RoutineScheduler::ResumeEndOfFrame() {
    _inEndOfFrame = true;
    const int64_t frame = _time.frameCount;
    ResumeWhere([frame](const RoutineEntry& e) {
        // A wait set during the update of frame 20 resumes at the end of frame 20. One set during
        // that end-of-frame pass has setAtEndOfFrame true and waits for frame 21.
        return e.wait.kind == WaitKind::EndOfFrame && (e.setFrame < frame || !e.setAtEndOfFrame);
    });
    _inEndOfFrame = false;
}

} // namespace platform
