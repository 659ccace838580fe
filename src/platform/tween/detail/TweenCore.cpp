/*
 * Owns the pooled tween records and drives them from creation to release. New records wait in a
 * pending list until an Update activates them, advances their clocks and hands them to Goto, the
 * timeline code that writes values and fires callbacks. The lists hold ids, and an id whose
 * generation no longer matches its slot is skipped, so a kill need not search them. A kill marks
 * the record and queues its slot, which ReleaseDying frees once the outermost Busy scope ends.
 * Sequences refer to their children by slot index and place them on a timeline that is fixed once
 * they start.
 */
#include "platform/tween/detail/TweenCore.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <exception>
#include <string>

namespace platform::detail {

namespace {

// Records are large and visited once per frame: fetch the hot lines of one a few steps ahead.
constexpr size_t PrefetchAhead = 4;

// Clears the updating flag on every way out of an Update.
struct UpdatingScope {
    bool& flag;
    ~UpdatingScope() { flag = false; }
};

} // namespace

TweenCore& TweenCore::Get() {
    static TweenCore core;
    return core;
}

// Takes the slot released last and grows the pool only when none is free. A block is added when
// the count reaches a multiple of 256: with 256 slots, 256 >> 8 is 1, one past the only block.
// Blocks themselves never move, only the vector of pointers to them does.
uint32_t TweenCore::AllocateSlot() {
    if (!_free.empty()) {
        const uint32_t index = _free.back();
        _free.pop_back();
        return index;
    }
    if ((_slotCount >> BlockShift) >= _blocks.size()) {
        _blocks.push_back(std::make_unique<TweenRecord[]>(BlockSize));
    }
    return _slotCount++;
}

// The number is a total for the pool, not an addition: with 100 slots present, Reserve(150) makes
// 50 more, and Reserve(80) makes none.
void TweenCore::Reserve(int records) {
    const uint32_t wanted = static_cast<uint32_t>(std::max(records, 0));
    const uint32_t first = _slotCount;
    while (_slotCount < wanted) {
        if ((_slotCount >> BlockShift) >= _blocks.size()) {
            _blocks.push_back(std::make_unique<TweenRecord[]>(BlockSize));
        }
        ++_slotCount;
    }
    // Lowest slots are handed out first.
    for (uint32_t i = _slotCount; i-- > first;) {
        _free.push_back(i);
    }
    _pending.reserve(static_cast<size_t>(records));
    _active.reserve(static_cast<size_t>(records));
    _dying.reserve(static_cast<size_t>(records));
}

TweenId TweenCore::Create(TweenKind kind, float duration) {
    const uint32_t index = AllocateSlot();
    TweenRecord& r = At(index);
    r.state = RecordState::Pending;
    r.kind = kind;
    // A sequence's ease bends the playhead that its children follow, so anything but linear would
    // distort their timing too.
    r.ease = kind == TweenKind::Sequence ? Ease::Linear : Ease::OutQuad;
    r.duration = std::max(duration, 0.0f);
    const TweenId id{index, r.generation};
    _pending.push_back(id);
    return id;
}

// Dying records are refused as well as mismatched generations, so nothing can act on a record that
// is only waiting for its slot to be released.
TweenRecord* TweenCore::Find(TweenId id) {
    if (id.generation == 0 || id.index >= _slotCount) {
        return nullptr;
    }
    TweenRecord& r = At(id.index);
    if (r.generation != id.generation || r.state == RecordState::Free || r.state == RecordState::Dying) {
        return nullptr;
    }
    return &r;
}

// Leaves the id in the pending or active list, where the generation check skips it. Killing a
// record that is already free or dying does nothing, so it cannot be queued for release twice.
void TweenCore::KillRecord(uint32_t index, bool fireOnKill) {
    TweenRecord& r = At(index);
    if (r.state == RecordState::Free || r.state == RecordState::Dying) {
        return;
    }
    // Wraparound skips 0, which never names a tween. The change comes before OnKill, so the
    // tween's handle already reads as gone inside that callback.
    r.generation = r.generation + 1 == 0 ? 1 : r.generation + 1;
    r.state = RecordState::Dying;
    _dying.push_back(index);
    // Children go with their sequence, without their own OnKill. No callback runs in this loop, so
    // the list cannot change under it.
    for (const SequenceChild& child : r.children) {
        KillRecord(child.index, false);
    }
    if (fireOnKill && r.onKill) {
        Busy busy(*this);
        Guarded("OnKill", r.onKill);
    }
}

void TweenCore::ReleaseDying() {
    // Releasing runs destructors of captured state, which may call back into the manager; what
    // they kill is released by this same loop.
    ++_depth;
    for (size_t i = 0; i < _dying.size(); ++i) {
        TweenRecord& r = At(_dying[i]);
        // The generation must survive the reset below; otherwise an old id could match the slot's
        // next tween.
        const uint32_t generation = r.generation;
        // Keep the vectors' storage: the slot's next tween reuses it without allocating.
        std::vector<Vec3> waypoints = std::move(r.waypoints);
        std::vector<Vec3> samples = std::move(r.samples);
        std::vector<float> distances = std::move(r.distances);
        std::vector<SequenceChild> children = std::move(r.children);
        r = TweenRecord{};
        waypoints.clear();
        samples.clear();
        distances.clear();
        children.clear();
        r.waypoints = std::move(waypoints);
        r.samples = std::move(samples);
        r.distances = std::move(distances);
        r.children = std::move(children);
        r.generation = generation;
        // The slot becomes available only now, after the reset has run its destructors, so a tween
        // created by one of them cannot land in this half-cleared record.
        _free.push_back(_dying[i]);
    }
    _dying.clear();
    --_depth;
}

// The delay counts once, not per loop: delay 0.5, duration 1 and 3 loops give 3.5 seconds.
float TweenCore::FullDuration(const TweenRecord& r) {
    const float length = r.kind == TweenKind::Sequence ? r.sequenceLength : r.duration;
    return r.delay + length * static_cast<float>(std::max(r.loops, 1));
}

// Rethrows the exception being handled to find its type, so it may be called only from inside a
// catch block; anywhere else the bare throw ends the program.
void TweenCore::ReportFailure(const char* what) {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(std::string("Tween: ") + what + " failed: " + e.what());
    } catch (...) {
        Log::Exception(std::string("Tween: ") + what + " failed with an unknown exception");
    }
}

// Jumps to the end of the timeline with callbacks on, then kills. A tween still in its delay
// therefore goes through OnStart, its end value, OnUpdate, OnStepComplete, OnComplete and OnKill
// in this one call.
void TweenCore::CompleteRecord(uint32_t index) {
    TweenRecord& r = At(index);
    if (r.completing) {
        // Completed again from a callback of this same completion: the outer one finishes it.
        return;
    }
    r.completing = true;
    const TweenId id = IdOf(index);
    // With 4 loops completed, loops becomes 5, which gives the timeline a finite end for the jump
    // below.
    if (r.loops < 0) {
        // A forever loop completes at the end of the loop it is in.
        r.loops = r.completedLoops + 1;
    }
    const double end = FullDuration(r);
    r.elapsed = std::max(r.elapsed, end);
    // False means a callback or a lost target has already killed the record, so it must not be
    // killed or touched again here.
    if (!Goto(index, end, true, id)) {
        return;
    }
    KillRecord(index, true);
}

void TweenCore::Complete(TweenId id) {
    Busy busy(*this);
    TweenRecord* r = Find(id);
    if (!r) {
        return;
    }
    if (r->state == RecordState::Nested) {
        Log::Warning("Tween: a tween inside a sequence is controlled by its sequence");
        return;
    }
    CompleteRecord(id.index);
}

void TweenCore::Kill(TweenId id, bool complete) {
    Busy busy(*this);
    TweenRecord* r = Find(id);
    if (!r) {
        return;
    }
    if (r->state == RecordState::Nested) {
        Log::Warning("Tween: a tween inside a sequence is controlled by its sequence");
        return;
    }
    if (complete) {
        CompleteRecord(id.index);
    } else {
        KillRecord(id.index, true);
    }
}

// Turns the given value into the start and the other end into the destination, then writes the
// start at once, without waiting for an Update or the delay. With a current value of 5, From(2)
// runs from 2 to 5, and a relative From(2) runs from 7 to 5.
void TweenCore::ApplyFrom(TweenId id) {
    Busy busy(*this);
    TweenRecord* found = Find(id);
    if (!found) {
        return;
    }
    TweenRecord& r = *found;
    if (r.started || r.kind == TweenKind::Path || r.kind == TweenKind::Callback ||
        r.kind == TweenKind::Sequence) {
        Log::Warning("Tween: From() applies only to a value tween that has not started");
        return;
    }
    if (!r.TargetAlive()) {
        return;
    }
    if (!r.hasFrom) {
        // Read the current value as the start, then make it the destination below.
        const bool relative = r.relative;
        // Startup would otherwise add the current value to the end; the offset is applied to the
        // start further down instead.
        r.relative = false;
        const Vec4 given = r.end;
        const int givenInt = r.intEnd;
        if (!Startup(id.index, id)) {
            return;
        }
        // Startup has marked the record as started. Clearing that lets OnStart still fire at the
        // real start, while hasFrom keeps the getter from overwriting the new start value then.
        r.started = false;
        r.hasFrom = true;
        r.end = r.start;
        r.intEnd = r.intStart;
        if (r.kind == TweenKind::Int) {
            r.intStart = relative ? r.intEnd + givenInt : givenInt;
        } else if (r.kind == TweenKind::Quat) {
            r.start = relative ? FromQuat(ToQuat(r.end) * ToQuat(given)) : given;
        } else {
            r.start = relative ? r.end + given : given;
        }
    } else {
        // Here both ends are known, so the offset is resolved before the swap: start 2 with a
        // relative end of 3 becomes 2 to 5, then 5 to 2.
        if (r.relative) {
            if (r.kind == TweenKind::Int) {
                r.intEnd = r.intStart + r.intEnd;
            } else if (r.kind == TweenKind::Quat) {
                r.end = FromQuat(ToQuat(r.start) * ToQuat(r.end));
            } else {
                r.end = r.start + r.end;
            }
            r.relative = false;
        }
        std::swap(r.start, r.end);
        std::swap(r.intStart, r.intEnd);
    }
    ApplyValue(id.index, 0.0f, id);
}

// Places a child on the sequence's timeline and takes it out of independent play. Since a nested
// sequence accepts no more children, a sequence can never end up inside itself.
void TweenCore::Add(TweenId sequence, TweenId child, Placement placement, float at) {
    TweenRecord* s = Find(sequence);
    if (!s || s->kind != TweenKind::Sequence) {
        return;
    }
    if (s->started || s->state == RecordState::Nested) {
        Log::Warning("Tween: a sequence cannot change once it has started or joined another sequence");
        return;
    }
    TweenRecord* c = Find(child);
    if (!c || child == sequence) {
        Log::Warning("Tween: only a live tween other than the sequence itself can join a sequence");
        return;
    }
    // An Update makes pending tweens active, so a child has to join before the first Update after
    // its creation, even if it is paused or delayed.
    if (c->state != RecordState::Pending || c->started) {
        Log::Warning("Tween: a tween that has started or is in a sequence cannot join another sequence");
        return;
    }
    // FullDuration counts a forever loop as one, so the child must really stop after one loop to
    // fit the room it is given.
    if (c->loops < 0) {
        Log::Warning("Tween: a forever loop inside a sequence plays one loop");
        c->loops = 1;
    }
    switch (placement) {
    case Placement::Append:
        at = s->sequenceLength;
        break;
    case Placement::Join:
        at = s->lastInsert;
        break;
    case Placement::Insert:
        at = std::max(at, 0.0f);
        break;
    }
    // Measured once, here. In a sequence 2 seconds long, appending a child with delay 0.5,
    // duration 1 and 2 loops puts it at 2 and stretches the sequence to 4.5.
    const float length = FullDuration(*c);
    c->state = RecordState::Nested;
    c->parent = sequence.index + 1;
    s->children.push_back({child.index, at, length});
    s->lastInsert = at;
    s->sequenceLength = std::max(s->sequenceLength, at + length);
}

// A negative time means the current end of the sequence. The last insert position is left alone,
// so a later Join still lines up with the last tween added, not with this callback.
void TweenCore::AddCallback(TweenId sequence, float at, TweenCallback callback) {
    TweenRecord* s = Find(sequence);
    if (!s || s->kind != TweenKind::Sequence) {
        return;
    }
    if (s->started || s->state == RecordState::Nested) {
        Log::Warning("Tween: a sequence cannot change once it has started or joined another sequence");
        return;
    }
    // The record skips the pending list: it has no clock of its own and is reached only through
    // its sequence's children.
    const uint32_t index = AllocateSlot();
    TweenRecord& r = At(index);
    r.state = RecordState::Nested;
    r.kind = TweenKind::Callback;
    r.parent = sequence.index + 1;
    r.action = std::move(callback);
    at = at < 0 ? s->sequenceLength : at;
    s->children.push_back({index, at, 0.0f});
    s->sequenceLength = std::max(s->sequenceLength, at);
}

void TweenCore::AppendInterval(TweenId sequence, float seconds) {
    TweenRecord* s = Find(sequence);
    if (!s || s->kind != TweenKind::Sequence || s->started || s->state == RecordState::Nested) {
        return;
    }
    s->sequenceLength += std::max(seconds, 0.0f);
}

// Shifts what is already placed: children at 0 and 2 move to 1 and 3 for an interval of 1. The
// last insert position moves too, so a later Join still meets its tween.
void TweenCore::PrependInterval(TweenId sequence, float seconds) {
    TweenRecord* s = Find(sequence);
    if (!s || s->kind != TweenKind::Sequence || s->started || s->state == RecordState::Nested) {
        return;
    }
    seconds = std::max(seconds, 0.0f);
    for (SequenceChild& c : s->children) {
        c.at += seconds;
    }
    s->sequenceLength += seconds;
    s->lastInsert += seconds;
}

int TweenCore::KillTarget(const void* target, bool complete) {
    // Tweens without a target are not a group: a null target (an unset field) matches nothing.
    if (!target) {
        return 0;
    }
    return KillMatching(target, complete);
}

int TweenCore::KillAll(bool complete) {
    return KillMatching(nullptr, complete);
}

int TweenCore::KillMatching(const void* target, bool complete) {
    Busy busy(*this);
    int killed = 0;
    // Tweens that callbacks create while this runs are not visited: both lists are measured
    // before anything is killed.
    const size_t activeCount = _active.size();
    const size_t pendingCount = _pending.size();
    const auto sweep = [&](std::vector<TweenId>& list, size_t count) {
        // The size is checked on each pass because a callback may clear the list, and the id is
        // copied because a callback may add a tween and reallocate it.
        for (size_t i = 0; i < count && i < list.size(); ++i) {
            const TweenId id = list[i];
            TweenRecord* r = Find(id);
            if (!r || r->state == RecordState::Nested || (target && r->target != target)) {
                continue;
            }
            ++killed;
            if (complete) {
                CompleteRecord(id.index);
            } else {
                KillRecord(id.index, true);
            }
        }
    };
    sweep(_active, activeCount);
    sweep(_pending, pendingCount);
    return killed;
}

// Paused and delayed tweens count too. Children of a sequence do not; only the sequence's own
// target is compared.
bool TweenCore::IsTweening(const void* target) {
    if (!target) {
        return false;
    }
    for (const auto* list : {&_active, &_pending}) {
        for (const TweenId id : *list) {
            const TweenRecord* r = Find(id);
            if (r && r->state != RecordState::Nested && r->target == target) {
                return true;
            }
        }
    }
    return false;
}

int TweenCore::LiveCount() const {
    int count = 0;
    for (const auto* list : {&_active, &_pending}) {
        for (const TweenId id : *list) {
            const TweenRecord& r = At(id.index);
            count += r.generation == id.generation &&
                             (r.state == RecordState::Active || r.state == RecordState::Pending)
                         ? 1
                         : 0;
        }
    }
    return count;
}

// Negative frame times count as zero. Nothing shortens or extends the active list while the loop
// runs, so the count taken before it stays valid even when callbacks create or kill tweens.
void TweenCore::Update(float scaledDt, float unscaledDt) {
    if (_updating) {
        Log::Warning("Tween: Update called from inside a tween callback is ignored");
        return;
    }
    Busy busy(*this);
    _updating = true;
    const UpdatingScope updating{_updating};
    scaledDt = std::max(scaledDt, 0.0f);
    unscaledDt = std::max(unscaledDt, 0.0f);

    for (const TweenId id : _pending) {
        TweenRecord* r = Find(id);
        // A tween that joined a sequence is still listed here but is Nested by now; dropping it
        // leaves the sequence as the only one that moves it.
        if (r && r->state == RecordState::Pending) {
            r->state = RecordState::Active;
            _active.push_back(id);
        }
    }
    _pending.clear();

    // Tweens created by callbacks go to the pending list and first run in the next Update.
    const size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + PrefetchAhead < count) {
            const char* ahead = reinterpret_cast<const char*>(&At(_active[i + PrefetchAhead].index));
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
        }
        const TweenId id = _active[i];
        TweenRecord& r = At(id.index);
        if (r.generation != id.generation || r.state != RecordState::Active) {
            continue;
        }
        // A lost target ends the tween silently, without OnComplete or OnKill.
        if (!r.TargetAlive()) {
            KillRecord(id.index, false);
            continue;
        }
        if (r.paused) {
            continue;
        }
        r.elapsed += static_cast<double>(r.unscaled ? unscaledDt : scaledDt) * r.timeScale;
        if (!Goto(id.index, r.elapsed, true, id)) {
            continue;
        }
        if (r.completed) {
            KillRecord(id.index, true);
        }
    }

    // Killed slots are not reused before this Update returns, so a dead entry still shows its
    // changed generation here.
    std::erase_if(_active, [this](const TweenId id) {
        const TweenRecord& r = At(id.index);
        return r.generation != id.generation || r.state != RecordState::Active;
    });
}

void TweenCore::Clear() {
    Busy busy(*this);
    for (uint32_t i = 0; i < _slotCount; ++i) {
        KillRecord(i, false);
    }
    // Within an Update the loop further up the stack is still indexing the active list, so it must
    // keep its size. The stale ids fail the generation check and are dropped later.
    if (!_updating) {
        _active.clear();
        _pending.clear();
    }
}

} // namespace platform::detail
