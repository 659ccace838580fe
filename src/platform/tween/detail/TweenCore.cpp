/*
 * Drives value tweens, path tweens, callbacks and sequences from one per-frame Update. Update
 * promotes pending records, advances each running record's elapsed time and hands it to Goto,
 * which turns time into a loop and an eased fraction, then writes a value or, for a sequence,
 * moves its children through the same Goto. User callbacks can kill the tween being played, so the
 * steps pass along the id of the top-level record as `root` and unwind with false once its
 * generation has changed. Finished records are killed at once, while their slots wait in `_dying`
 * until the outermost Busy scope ends.
 */
#include "platform/tween/detail/TweenCore.h"

#include "platform/log/Log.h"
#include "platform/tween/detail/TweenPath.h"

#include <algorithm>
#include <cmath>

namespace platform::detail {

namespace {

// Time sums of float frame steps land a hair short of round figures; an end reached within this
// many seconds counts as reached.
constexpr double Tolerance = 1e-5;

// Records are large and visited once per frame: fetch the hot lines of one a few steps ahead.
constexpr size_t PrefetchAhead = 4;

Vec4 Lerp(const Vec4& a, const Vec4& b, float t) {
    return a + (b - a) * t;
}

// The quaternion constructor takes w first, while the Vec4 form keeps it last. Both conversions
// have to agree on that order, or rotations get scrambled on the way through `start` and `end`.
Quat ToQuat(const Vec4& v) {
    return Quat(v.w, v.x, v.y, v.z);
}
Vec4 FromQuat(const Quat& q) {
    return Vec4(q.x, q.y, q.z, q.w);
}

// Loop arithmetic shared by tweens and sequences: which loop `t` (seconds past the delay) falls
// in, how far into it (0..1), and whether the last loop has been played out.
struct LoopPosition {
    int loop = 0;
    float fraction = 0;
    bool end = false;
};

// Example: t = 1.2 with length 0.5 and 3 loops gives q = 2.4, so loop 2 and fraction 0.4; from t =
// 1.49999 on it reports the end. With a positive length and a negative loop count the end is not
// reported at all, which is what keeps a forever loop running.
[[gnu::always_inline]] inline LoopPosition Locate(double t, float length, int loops) {
    LoopPosition p;
    // This also guards the division below. The last loop's index is still reported, because a yoyo
    // needs its parity: 4 loops give loop 3, which runs backward and so rests on the start value.
    if (length <= 0) {
        // A zero-length timeline is over as soon as it starts.
        p.loop = std::max(loops, 1) - 1;
        p.fraction = 1;
        p.end = true;
        return p;
    }
    t = std::max(t, 0.0);
    // The end is reported as the last loop at fraction 1, not as the next loop at fraction 0.
    // Otherwise a finished tween would show its start value, or a yoyo the wrong direction.
    if (loops > 0 && t >= static_cast<double>(length) * loops - Tolerance) {
        p.loop = loops - 1;
        p.fraction = 1;
        p.end = true;
        return p;
    }
    const double q = t / length;
    if (q < 1.0) {
        p.fraction = static_cast<float>(q);
        return p;
    }
    const double loop = std::floor(q);
    // The cap keeps the cast to int in range on an endless loop of tiny length. The fraction below
    // is still taken from the uncapped loop number.
    p.loop = static_cast<int>(std::min(loop, 2.0e9));
    p.fraction = std::clamp(static_cast<float>(q - loop), 0.0f, 1.0f);
    return p;
}

// Loops count from 0, so loops 1, 3, 5 of a yoyo run backward and the even ones forward.
bool Backward(LoopType type, int loop) {
    return type == LoopType::Yoyo && (loop % 2) == 1;
}

} // namespace

TweenCore& TweenCore::Get() {
    static TweenCore core;
    return core;
}

// Reuses the most recently freed slot before growing. A block holds 256 slots, so slot 256 shifts
// down to block 1 and makes a second block when only one exists. Growing moves just the block
// pointers, which is why references to records survive it.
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

// Raises the slot count to `records` and puts the new slots on the free list; slots that already
// exist count towards the total. Reserve(300) on an empty pool makes two blocks and pushes slots
// 299 down to 0, so slot 0 ends up at the back, where AllocateSlot takes from.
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
    // A sequence defaults to linear so that its children play at their own pace; any other ease on
    // it bends the time of the whole group.
    r.ease = kind == TweenKind::Sequence ? Ease::Linear : Ease::OutQuad;
    r.duration = std::max(duration, 0.0f);
    const TweenId id{index, r.generation};
    _pending.push_back(id);
    return id;
}

// A handle matches only while its generation equals the slot's. Generation 0 is reserved for a
// handle that refers to nothing, and the index check has to come before At, which does no bounds
// check.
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

// Marks the record dead before any user code runs, so an onKill that kills the same tween again
// finds nothing and cannot recurse. Children go down with their sequence, but without their own
// onKill.
void TweenCore::KillRecord(uint32_t index, bool fireOnKill) {
    TweenRecord& r = At(index);
    if (r.state == RecordState::Free || r.state == RecordState::Dying) {
        return;
    }
    // On wrap-around the generation skips 0, since Find and Alive treat 0 as no record.
    r.generation = r.generation + 1 == 0 ? 1 : r.generation + 1;
    r.state = RecordState::Dying;
    _dying.push_back(index);
    for (const SequenceChild& child : r.children) {
        KillRecord(child.index, false);
    }
    if (fireOnKill && r.onKill) {
        Busy busy(*this);
        r.onKill();
    }
}

void TweenCore::ReleaseDying() {
    // Releasing runs destructors of captured state, which may call back into the manager; what
    // they kill is released by this same loop.
    ++_depth;
    for (size_t i = 0; i < _dying.size(); ++i) {
        TweenRecord& r = At(_dying[i]);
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
        // The reset above wiped the generation. It is put back so that old handles to this slot
        // keep failing to match after the slot is reused.
        r.generation = generation;
        _free.push_back(_dying[i]);
    }
    _dying.clear();
    --_depth;
}

float TweenCore::FullDuration(const TweenRecord& r) {
    const float length = r.kind == TweenKind::Sequence ? r.sequenceLength : r.duration;
    return r.delay + length * static_cast<float>(std::max(r.loops, 1));
}

// A top-level record is killed without onKill. A nested one is only flagged, because its slot
// belongs to the sequence's child list until the sequence dies; MoveChildren then passes over it
// and the rest of the sequence plays on.
bool TweenCore::TargetGone(uint32_t index) {
    TweenRecord& r = At(index);
    if (r.TargetAlive()) {
        return false;
    }
    if (r.state == RecordState::Nested) {
        r.targetGone = true;
    } else {
        KillRecord(index, false);
    }
    return true;
}

// Runs once, just before the first value is applied, and fixes the start and end values. The start
// is read this late so that a delayed tween leaves from the value its target has by then, not from
// the one it had at creation.
bool TweenCore::Startup(uint32_t index, TweenId root) {
    TweenRecord& r = At(index);
    r.started = true;
    if (r.kind == TweenKind::Callback || r.kind == TweenKind::Sequence) {
        return true;
    }
    if (!r.hasFrom) {
        // An empty getter leaves the stored start as it is. The getter is user code and may kill
        // the tween, hence the Alive check after it.
        std::visit(
            [&r](auto& get) {
                using G = std::decay_t<decltype(get)>;
                if constexpr (std::is_same_v<G, IntGetter>) {
                    if (get) {
                        r.intStart = get();
                    }
                } else if constexpr (std::is_same_v<G, FloatGetter>) {
                    if (get) {
                        r.start = Vec4(get(), 0, 0, 0);
                    }
                } else if constexpr (std::is_same_v<G, Vec2Getter>) {
                    if (get) {
                        r.start = Vec4(get(), 0, 0);
                    }
                } else if constexpr (std::is_same_v<G, Vec3Getter>) {
                    if (get) {
                        r.start = Vec4(get(), 0);
                    }
                } else if constexpr (std::is_same_v<G, ColorGetter>) {
                    if (get) {
                        r.start = get();
                    }
                } else if constexpr (std::is_same_v<G, QuatGetter>) {
                    if (get) {
                        r.start = FromQuat(get());
                    }
                }
            },
            r.getter);
        if (!Alive(root)) {
            return false;
        }
    }
    // Turns an offset into an absolute end: start 5 with a relative end of 3 runs to 8. Rotations
    // combine by multiplication, with the offset applied on the right. Path offsets are handled
    // below, because they belong to the waypoints.
    if (r.relative) {
        if (r.kind == TweenKind::Int) {
            r.intEnd = r.intStart + r.intEnd;
        } else if (r.kind == TweenKind::Quat) {
            r.end = FromQuat(ToQuat(r.start) * ToQuat(r.end));
        } else if (r.kind != TweenKind::Path) {
            r.end = r.start + r.end;
        }
    }
    if (r.kind == TweenKind::Path) {
        // The path leaves from wherever the target is when the tween starts.
        const Vec3 origin(r.start);
        r.waypoints.insert(r.waypoints.begin(), origin);
        // Starts at 1 because entry 0 is the origin itself and must not be shifted by its own
        // position.
        if (r.relative) {
            for (size_t i = 1; i < r.waypoints.size(); ++i) {
                r.waypoints[i] += origin;
            }
        }
        BuildPath(r.waypoints, r.pathType, r.pathResolution, r.samples, r.distances);
    }
    return true;
}

// Writes the value at eased progress `p`, which may leave 0..1 when the ease overshoots. A missing
// setter, or one of another type than the kind expects, is skipped. The setter may kill the tween,
// so the result tells the caller whether to go on.
bool TweenCore::ApplyValue(uint32_t index, float p, TweenId root) {
    TweenRecord& r = At(index);
    const auto snap = [&r](Vec4 v) { return r.snapping ? glm::round(v) : v; };
    switch (r.kind) {
    case TweenKind::Float:
        if (auto* set = std::get_if<FloatSetter>(&r.setter); set && *set) {
            const float v = r.start.x + (r.end.x - r.start.x) * p;
            (*set)(r.snapping ? std::round(v) : v);
        }
        break;
    case TweenKind::Int:
        if (auto* set = std::get_if<IntSetter>(&r.setter); set && *set) {
            // Worked out in double: the span between two distant ints could overflow int, and
            // float loses whole numbers above 2^24. Going from 0 to 10 at p = 0.25 gives 2.5,
            // which lround takes to 3.
            const double v = r.intStart + (static_cast<double>(r.intEnd) - r.intStart) * p;
            (*set)(static_cast<int>(std::lround(v)));
        }
        break;
    case TweenKind::Vec2:
        if (auto* set = std::get_if<Vec2Setter>(&r.setter); set && *set) {
            (*set)(Vec2(snap(Lerp(r.start, r.end, p))));
        }
        break;
    case TweenKind::Vec3:
        if (auto* set = std::get_if<Vec3Setter>(&r.setter); set && *set) {
            (*set)(Vec3(snap(Lerp(r.start, r.end, p))));
        }
        break;
    case TweenKind::Color:
        if (auto* set = std::get_if<ColorSetter>(&r.setter); set && *set) {
            (*set)(Lerp(r.start, r.end, p));
        }
        break;
    case TweenKind::Quat:
        if (auto* set = std::get_if<QuatSetter>(&r.setter); set && *set) {
            // glm's slerp takes the shorter arc, and extrapolates for overshooting eases.
            (*set)(glm::normalize(glm::slerp(ToQuat(r.start), ToQuat(r.end), p)));
        }
        break;
    case TweenKind::Path:
        if (auto* set = std::get_if<Vec3Setter>(&r.setter); set && *set) {
            const Vec3 v = PathPoint(r.samples, r.distances, p);
            (*set)(r.snapping ? glm::round(v) : v);
        }
        break;
    case TweenKind::Callback:
    case TweenKind::Sequence:
        break;
    }
    return Alive(root);
}

// Reports one step in a fixed order: update, a step completion for each loop newly finished, then
// the action and the completion. Any of these callbacks may kill the root, so it is checked after
// each one. With `fire` false, as in a silent rewind, nothing is reported.
bool TweenCore::FinishStep(TweenRecord& r, int oldLoops, bool reachedEnd, bool wasCompleted, bool fire,
                           TweenId root) {
    if (!fire) {
        return true;
    }
    if (r.onUpdate && r.kind != TweenKind::Callback) {
        r.onUpdate();
        if (!Alive(root)) {
            return false;
        }
    }
    // A long frame can finish several loops in one step: going from 1 to 3 completed loops calls
    // this twice, for k = 1 and 2, although the value was written only once.
    for (int k = oldLoops; k < r.completedLoops && r.onStepComplete; ++k) {
        r.onStepComplete();
        if (!Alive(root)) {
            return false;
        }
    }
    // Completion is reported on the transition only, so a child visited again while resting at its
    // end does not complete twice.
    if (reachedEnd && !wasCompleted) {
        if (r.action) {
            r.action();
            if (!Alive(root)) {
                return false;
            }
        }
        if (r.onComplete) {
            r.onComplete();
            if (!Alive(root)) {
                return false;
            }
        }
    }
    return true;
}

bool TweenCore::Goto(uint32_t index, double time, bool fire, TweenId root) {
    return At(index).kind == TweenKind::Sequence ? GotoSequence(index, time, fire, root)
                                                 : GotoTween(index, time, fire, root);
}

// Sets the tween to an absolute time instead of stepping it, so the same code serves forward play,
// rewinding and completion. `completed` and `completedLoops` are assigned each time and fall back
// when time goes backward, which lets a child complete again in the next loop of its sequence.
bool TweenCore::GotoTween(uint32_t index, double time, bool fire, TweenId root) {
    if (TargetGone(index)) {
        return Alive(root);
    }
    TweenRecord& r = At(index);
    const bool beforeStart = time < r.delay - Tolerance;
    // A record that has not started is left alone before its delay ends: its getter is not read
    // and its target is not written.
    if (beforeStart && !r.started) {
        return true;
    }
    if (!r.started) {
        if (!Startup(index, root)) {
            return false;
        }
        if (fire && r.onStart) {
            r.onStart();
            if (!Alive(root)) {
                return false;
            }
        }
    }
    // A record sent back before its delay (inside a rewinding sequence) shows its start value.
    LoopPosition at;
    if (!beforeStart) {
        at = Locate(time - r.delay, r.duration, r.loops);
    }
    // A backward loop mirrors time before easing, so the way back retraces the same curve in
    // reverse.
    const bool backward = Backward(r.loopType, at.loop);
    const float eased = EaseValue(r.ease, backward ? 1.0f - at.fraction : at.fraction);
    if (!ApplyValue(index, eased, root)) {
        return false;
    }
    const int oldLoops = r.completedLoops;
    const bool wasCompleted = r.completed;
    r.completedLoops = at.end ? std::max(r.loops, 1) : at.loop;
    r.completed = at.end;
    return FinishStep(r, oldLoops, at.end, wasCompleted, fire, root);
}

// Converts time into a position between 0 and the sequence length, then moves the children from
// the last position to the new one. Unlike a single tween it has to walk the distance, because
// children and callbacks in between must be played in order. `playLoop` and `playPosition`
// remember where the previous call stopped.
bool TweenCore::GotoSequence(uint32_t index, double time, bool fire, TweenId root) {
    if (TargetGone(index)) {
        return Alive(root);
    }
    TweenRecord& r = At(index);
    const bool beforeStart = time < r.delay - Tolerance;
    if (beforeStart && !r.started) {
        return true;
    }
    if (!r.started) {
        r.started = true;
        if (fire && r.onStart) {
            r.onStart();
            if (!Alive(root)) {
                return false;
            }
        }
    }
    const float length = r.sequenceLength;
    LoopPosition at;
    if (!beforeStart) {
        at = Locate(time - r.delay, length, r.loops);
    }
    const bool backward = Backward(r.loopType, at.loop);
    const float eased = EaseValue(r.ease, backward ? 1.0f - at.fraction : at.fraction);
    // The clamp keeps an overshooting ease from pushing the children outside the sequence.
    const float position = beforeStart ? 0.0f : std::clamp(eased * length, 0.0f, length);

    const int oldLoops = r.completedLoops;
    const bool wasCompleted = r.completed;
    // Play out every loop boundary crossed since the last call, so callbacks and end values of
    // the loops in between are not skipped.
    while (r.playLoop < at.loop) {
        const bool forward = !Backward(r.loopType, r.playLoop);
        const float boundary = forward ? length : 0.0f;
        if (!MoveChildren(index, r.playPosition, boundary, fire, root)) {
            return false;
        }
        ++r.playLoop;
        if (r.loopType == LoopType::Restart) {
            // The silent rewind puts values back to their start and clears the children's
            // completed state, so that their callbacks fire again in the new loop.
            if (!MoveChildren(index, length, 0.0f, false, root)) {
                return false;
            }
            // Just before the start, so that a callback at position 0 is crossed again in the new
            // loop.
            r.playPosition = -1;
        } else {
            r.playPosition = boundary;
        }
        r.completedLoops = r.playLoop;
        if (fire && r.onStepComplete) {
            r.onStepComplete();
            if (!Alive(root)) {
                return false;
            }
        }
    }
    // Nested sequences can be played backwards across loops by a yoyo parent.
    while (r.playLoop > at.loop) {
        const bool forward = !Backward(r.loopType, r.playLoop);
        const float boundary = forward ? 0.0f : length;
        if (!MoveChildren(index, r.playPosition, boundary, fire, root)) {
            return false;
        }
        --r.playLoop;
        if (r.loopType == LoopType::Restart) {
            if (!MoveChildren(index, 0.0f, length, false, root)) {
                return false;
            }
            // Just past the end, so a callback at the very end is crossed on the way back.
            r.playPosition = length + 1.0f;
        } else {
            r.playPosition = boundary;
        }
    }
    if (!MoveChildren(index, r.playPosition, position, fire, root)) {
        return false;
    }
    r.playPosition = position;
    r.completedLoops = at.end ? std::max(r.loops, 1) : at.loop;
    r.completed = at.end;
    // Step completions of the crossed loops were reported above; only the last one is left.
    const int reported = at.end ? r.completedLoops - 1 : r.completedLoops;
    return FinishStep(r, std::max(oldLoops, reported), at.end, wasCompleted, fire, root);
}

// Plays the children between two positions on the sequence's timeline. Going forward they are
// visited in the order they were added, going backward in reverse, so where several children write
// the same value a rewind leaves the one added first with the last word.
bool TweenCore::MoveChildren(uint32_t index, float from, float to, bool fire, TweenId root) {
    // Children are fixed once the sequence has started, so indices into the list stay valid
    // while callbacks run.
    const size_t count = At(index).children.size();
    if (to >= from) {
        for (size_t i = 0; i < count; ++i) {
            const SequenceChild c = At(index).children[i];
            TweenRecord& child = At(c.index);
            if (child.kind == TweenKind::Callback) {
                const float at = c.at - static_cast<float>(Tolerance);
                // The range leaves out `from` and includes `to`, so two moves that meet at a point
                // fire a callback there once. For a callback at 1.0, the move 0.98 to 1.0 fires it
                // at 0.99999, and the next move, starting at 1.0, is already past it.
                if (fire && from < at && at <= to && child.action && child.TargetAlive()) {
                    child.action();
                    if (!Alive(root)) {
                        return false;
                    }
                }
                continue;
            }
            // Skips children outside the span being moved over; one that ended before `from` was
            // brought to its end by an earlier move.
            if (c.at - Tolerance > to || c.at + c.duration < from || child.targetGone) {
                continue;
            }
            // The cap makes a child land on its exact end even when the step jumps past it: for a
            // child at 1 lasting 2, a move from 2.5 to 4 asks for min(3, 2) = 2.
            if (!Goto(c.index, std::min(to - c.at, c.duration), fire, root)) {
                return false;
            }
        }
    } else {
        for (size_t i = count; i-- > 0;) {
            const SequenceChild c = At(index).children[i];
            TweenRecord& child = At(c.index);
            if (child.kind == TweenKind::Callback) {
                const float at = c.at + static_cast<float>(Tolerance);
                // The mirror image of the forward test, with the tolerance on the other side. A
                // callback at the very end of a yoyo fires on the way in and is not crossed again
                // when the direction turns.
                if (fire && to <= at && at < from && child.action && child.TargetAlive()) {
                    child.action();
                    if (!Alive(root)) {
                        return false;
                    }
                }
                continue;
            }
            if (c.at - Tolerance > from || c.at + c.duration < to || child.targetGone) {
                continue;
            }
            // The time is negative when `to` lies before the child; a started child then returns
            // to its start value.
            if (!Goto(c.index, std::min(to - c.at, c.duration), fire, root)) {
                return false;
            }
        }
    }
    return true;
}

// Jumps to the end of the whole timeline with callbacks on, then kills the record. If one of those
// callbacks has already killed it, Goto returns false and there is nothing left to kill.
void TweenCore::CompleteRecord(uint32_t index) {
    TweenRecord& r = At(index);
    const TweenId id = IdOf(index);
    if (r.loops < 0) {
        // A forever loop completes at the end of the loop it is in.
        r.loops = r.completedLoops + 1;
    }
    const double end = FullDuration(r);
    r.elapsed = std::max(r.elapsed, end);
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

// Busy is taken before the lookup so that the record, and any callback running from it, outlives
// this call. Nested tweens are refused because their sequence still holds their slot index.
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

// Reverses the tween so that it runs towards the current value, and writes the starting value at
// once instead of waiting for the first Update. With a current value of 5 and a given value of 2
// it runs 2 to 5; if relative, 7 to 5.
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
        // Cleared so that Startup only reads the current value and leaves `end` untouched. It
        // stays cleared, since both ends are absolute from here on and the real start must not add
        // them again.
        r.relative = false;
        const Vec4 given = r.end;
        const int givenInt = r.intEnd;
        if (!Startup(id.index, id)) {
            return;
        }
        // Startup was borrowed for its getter only. The tween must still count as not started so
        // that its delay and onStart work later, and `hasFrom` keeps that later start from reading
        // the getter over the value set here.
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
        // With both ends given, the offset is resolved first and the ends are then swapped: from 1
        // by 3 becomes 1 to 4, then runs 4 to 1.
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

// Moves a pending tween under a sequence. Its id stays in the pending list, but the Nested state
// makes the next Update drop it, so from then on only the sequence advances it.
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
    if (c->state != RecordState::Pending || c->started) {
        Log::Warning("Tween: a tween that has started or is in a sequence cannot join another sequence");
        return;
    }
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
    // Measured after the loop count was made finite, and with the child's delay included. A delay
    // of 0.5 and two loops of 1 second take 2.5, so appending at 3 extends the sequence to 5.5.
    const float length = FullDuration(*c);
    c->state = RecordState::Nested;
    // Stored plus one, so that slot 0 can be told apart from 0.
    c->parent = sequence.index + 1;
    s->children.push_back({child.index, at, length});
    s->lastInsert = at;
    s->sequenceLength = std::max(s->sequenceLength, at + length);
}

void TweenCore::AddCallback(TweenId sequence, float at, TweenCallback callback) {
    TweenRecord* s = Find(sequence);
    if (!s || s->kind != TweenKind::Sequence) {
        return;
    }
    if (s->started || s->state == RecordState::Nested) {
        Log::Warning("Tween: a sequence cannot change once it has started or joined another sequence");
        return;
    }
    const uint32_t index = AllocateSlot();
    TweenRecord& r = At(index);
    r.state = RecordState::Nested;
    r.kind = TweenKind::Callback;
    r.parent = sequence.index + 1;
    r.action = std::move(callback);
    // A negative position means the current end of the sequence. `lastInsert` is left alone, so a
    // Join after a callback still lines up with the last tween added.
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
    // Shifted along with the children, so that a later Join still starts together with the tween
    // it refers to.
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
    // The id is copied and looked up afresh on each step, because callbacks may grow the list or
    // kill tweens further along. The size is tested again since a callback can also call Clear,
    // which empties the lists.
    const auto sweep = [&](std::vector<TweenId>& list, size_t count) {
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

// Paused and delayed tweens count as well; children of a sequence do not.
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

// Entries of `_active` are neither added nor removed while the loop runs, so its indices hold
// through any callback. Tweens killed on the way stay in the list, are skipped by their generation
// and are swept out at the end.
void TweenCore::Update(float scaledDt, float unscaledDt) {
    if (_updating) {
        Log::Warning("Tween: Update called from inside a tween callback is ignored");
        return;
    }
    Busy busy(*this);
    _updating = true;
    scaledDt = std::max(scaledDt, 0.0f);
    unscaledDt = std::max(unscaledDt, 0.0f);

    // Only records still pending move on; tweens killed or nested since their creation fall out
    // here.
    for (const TweenId id : _pending) {
        TweenRecord* r = Find(id);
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
        if (!r.TargetAlive()) {
            KillRecord(id.index, false);
            continue;
        }
        if (r.paused) {
            continue;
        }
        // Elapsed time is summed in double, so a long-running loop keeps its precision. A frame of
        // 0.02 seconds at time scale 2 adds 0.04.
        r.elapsed += static_cast<double>(r.unscaled ? unscaledDt : scaledDt) * r.timeScale;
        if (!Goto(id.index, r.elapsed, true, id)) {
            continue;
        }
        if (r.completed) {
            KillRecord(id.index, true);
        }
    }

    std::erase_if(_active, [this](const TweenId id) {
        const TweenRecord& r = At(id.index);
        return r.generation != id.generation || r.state != RecordState::Active;
    });
    _updating = false;
}

// Kills every slot in use without calling onKill.
void TweenCore::Clear() {
    Busy busy(*this);
    for (uint32_t i = 0; i < _slotCount; ++i) {
        KillRecord(i, false);
    }
    // During Update the lists must stay as they are, because its loop is indexing them. The dead
    // ids are dropped by its final sweep and by the next promotion of pending tweens.
    if (!_updating) {
        _active.clear();
        _pending.clear();
    }
}

} // namespace platform::detail
