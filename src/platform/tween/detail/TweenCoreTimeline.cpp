// The timeline half of the tween pool: bringing records, and the children of sequences, to a
// point in time, with their start values, eased values and callbacks.
#include "platform/tween/detail/TweenCore.h"
#include "platform/tween/detail/TweenPath.h"

#include <algorithm>
#include <cmath>

namespace platform::detail {

namespace {

// Time sums of float frame steps land a hair short of round figures; an end reached within this
// many seconds counts as reached.
constexpr double Tolerance = 1e-5;

// The factor is not clamped, so an overshooting ease goes past the end: from 0 to 10 at 1.1 gives
// 11.
Vec4 Lerp(const Vec4& a, const Vec4& b, float t) {
    return a + (b - a) * t;
}

// Loop arithmetic shared by tweens and sequences: which loop `t` (seconds past the delay) falls
// in, how far into it (0..1), and whether the last loop has been played out.
struct LoopPosition {
    // Counted from 0. At the end it stays on the last loop, so 3 loops finish with loop 2 and
    // fraction 1.
    int loop = 0;
    float fraction = 0;
    bool end = false;
};

// With length 2 and 3 loops, 5 seconds is loop 2 at 0.5, and 6 seconds is the end. An inner
// boundary belongs to the next loop: 2 seconds is loop 1 at 0. A negative loop count never ends
// unless the length is zero.
[[gnu::always_inline]] inline LoopPosition Locate(double t, float length, int loops) {
    LoopPosition p;
    if (length <= 0) {
        // A zero-length timeline is over as soon as it starts.
        p.loop = std::max(loops, 1) - 1;
        p.fraction = 1;
        p.end = true;
        return p;
    }
    t = std::max(t, 0.0);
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
    // The cap keeps the conversion within the range of int for a forever loop with a tiny length.
    p.loop = static_cast<int>(std::min(loop, 2.0e9));
    p.fraction = std::clamp(static_cast<float>(q - loop), 0.0f, 1.0f);
    return p;
}

// Under Yoyo the odd loops, 1, 3 and so on, run backwards.
bool Backward(LoopType type, int loop) {
    return type == LoopType::Yoyo && (loop % 2) == 1;
}

} // namespace

// A nested record is only flagged, because its sequence still refers to the slot by index and the
// slot must not be released. A top-level record is killed without OnKill.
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

// Runs once, when the delay is over, and settles both ends of the tween. A getter that throws or
// is not set leaves the stored start as it was. ApplyFrom also borrows this to read the current
// value.
bool TweenCore::Startup(uint32_t index, TweenId root) {
    TweenRecord& r = At(index);
    r.started = true;
    if (r.kind == TweenKind::Callback || r.kind == TweenKind::Sequence) {
        return true;
    }
    if (!r.hasFrom) {
        std::visit(
            [&r](auto& get) {
                using G = std::decay_t<decltype(get)>;
                if constexpr (std::is_same_v<G, std::monostate>) {
                    return;
                } else {
                    if (!get) {
                        return;
                    }
                    Guarded("a getter", [&r, &get] {
                        if constexpr (std::is_same_v<G, IntGetter>) {
                            // Ints have fields of their own because a float holds whole numbers
                            // exactly only up to 16777216.
                            r.intStart = get();
                        } else if constexpr (std::is_same_v<G, FloatGetter>) {
                            r.start = Vec4(get(), 0, 0, 0);
                        } else if constexpr (std::is_same_v<G, Vec2Getter>) {
                            r.start = Vec4(get(), 0, 0);
                        } else if constexpr (std::is_same_v<G, Vec3Getter>) {
                            r.start = Vec4(get(), 0);
                        } else if constexpr (std::is_same_v<G, ColorGetter>) {
                            r.start = get();
                        } else {
                            r.start = FromQuat(get());
                        }
                    });
                }
            },
            r.getter);
        // The getter is game code and may have killed the root.
        if (!Alive(root)) {
            return false;
        }
    }
    if (r.relative) {
        if (r.kind == TweenKind::Int) {
            r.intEnd = r.intStart + r.intEnd;
        } else if (r.kind == TweenKind::Quat) {
            // The offset multiplies on the right, so it turns about the axes of the start rotation
            // rather than those of the parent space.
            r.end = FromQuat(ToQuat(r.start) * ToQuat(r.end));
        } else if (r.kind != TweenKind::Path) {
            r.end = r.start + r.end;
        }
    }
    if (r.kind == TweenKind::Path) {
        // The path leaves from wherever the target is when the tween starts.
        const Vec3 origin(r.start);
        r.waypoints.insert(r.waypoints.begin(), origin);
        // Entry 0 is the origin itself and is left out: from (1,0,0), a relative waypoint (2,0,0)
        // becomes (3,0,0).
        if (r.relative) {
            for (size_t i = 1; i < r.waypoints.size(); ++i) {
                r.waypoints[i] += origin;
            }
        }
        // Fills the samples and distances that ApplyValue reads on each step, so the waypoints
        // have to be final by now.
        BuildPath(r.waypoints, r.pathType, r.pathResolution, r.samples, r.distances);
    }
    return true;
}

// Takes eased progress, which may lie outside 0..1, and passes the result to the setter. A record
// without a setter writes nothing but still counts as alive. The result tells whether the root
// survived the setter.
bool TweenCore::ApplyValue(uint32_t index, float p, TweenId root) {
    TweenRecord& r = At(index);
    const auto snap = [&r](Vec4 v) { return r.snapping ? glm::round(v) : v; };
    switch (r.kind) {
    case TweenKind::Float:
        if (auto* set = std::get_if<FloatSetter>(&r.setter); set && *set) {
            const float v = r.start.x + (r.end.x - r.start.x) * p;
            Guarded("a setter", [&] { (*set)(r.snapping ? std::round(v) : v); });
        }
        break;
    case TweenKind::Int:
        if (auto* set = std::get_if<IntSetter>(&r.setter); set && *set) {
            // The difference is taken in double, since two far-apart ints could overflow. Rounding
            // goes to the nearest int with halves away from zero: 0 to 5 at 0.5 is 2.5, written as
            // 3.
            const double v = r.intStart + (static_cast<double>(r.intEnd) - r.intStart) * p;
            Guarded("a setter", [&] { (*set)(static_cast<int>(std::lround(v))); });
        }
        break;
    case TweenKind::Vec2:
        if (auto* set = std::get_if<Vec2Setter>(&r.setter); set && *set) {
            Guarded("a setter", [&] { (*set)(Vec2(snap(Lerp(r.start, r.end, p)))); });
        }
        break;
    case TweenKind::Vec3:
        if (auto* set = std::get_if<Vec3Setter>(&r.setter); set && *set) {
            Guarded("a setter", [&] { (*set)(Vec3(snap(Lerp(r.start, r.end, p)))); });
        }
        break;
    case TweenKind::Color:
        if (auto* set = std::get_if<ColorSetter>(&r.setter); set && *set) {
            Guarded("a setter", [&] { (*set)(Lerp(r.start, r.end, p)); });
        }
        break;
    case TweenKind::Quat:
        if (auto* set = std::get_if<QuatSetter>(&r.setter); set && *set) {
            // glm's slerp takes the shorter arc, and extrapolates for overshooting eases.
            Guarded("a setter",
                    [&] { (*set)(glm::normalize(glm::slerp(ToQuat(r.start), ToQuat(r.end), p))); });
        }
        break;
    case TweenKind::Path:
        if (auto* set = std::get_if<Vec3Setter>(&r.setter); set && *set) {
            const Vec3 v = PathPoint(r.samples, r.distances, p);
            Guarded("a setter", [&] { (*set)(r.snapping ? glm::round(v) : v); });
        }
        break;
    case TweenKind::Callback:
    case TweenKind::Sequence:
        break;
    }
    return Alive(root);
}

// Fires what one step has earned, in a fixed order: OnUpdate, OnStepComplete per finished loop,
// the delayed call, then OnComplete. Each may kill the root, so each is followed by a check.
// Without `fire` the values and counters have still moved, only silently.
bool TweenCore::FinishStep(TweenRecord& r, int oldLoops, bool reachedEnd, bool wasCompleted, bool fire,
                           TweenId root) {
    if (!fire) {
        return true;
    }
    if (r.onUpdate && r.kind != TweenKind::Callback) {
        Guarded("OnUpdate", r.onUpdate);
        if (!Alive(root)) {
            return false;
        }
    }
    // Going from 1 to 3 completed loops in one long step reports twice; moving backwards reports
    // nothing.
    for (int k = oldLoops; k < r.completedLoops && r.onStepComplete; ++k) {
        Guarded("OnStepComplete", r.onStepComplete);
        if (!Alive(root)) {
            return false;
        }
    }
    // A sequence can visit a child again after it has reached its end, so only the change to
    // completed fires these.
    if (reachedEnd && !wasCompleted) {
        if (r.action) {
            Guarded("a delayed call", r.action);
            if (!Alive(root)) {
                return false;
            }
        }
        if (r.onComplete) {
            Guarded("OnComplete", r.onComplete);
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

// Brings a single tween to an absolute time rather than by a step, so the same call serves
// updates, completion and rewinding inside a sequence.
bool TweenCore::GotoTween(uint32_t index, double time, bool fire, TweenId root) {
    if (TargetGone(index)) {
        return Alive(root);
    }
    TweenRecord& r = At(index);
    const bool beforeStart = time < r.delay - Tolerance;
    // Nothing is read or written during the delay, so the start value is the one the target has
    // when the delay ends.
    if (beforeStart && !r.started) {
        return true;
    }
    if (!r.started) {
        if (!Startup(index, root)) {
            return false;
        }
        if (fire && r.onStart) {
            Guarded("OnStart", r.onStart);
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
    const bool backward = Backward(r.loopType, at.loop);
    // With duration 1 and Yoyo, 1.25 seconds is loop 1 at 0.25, so the ease is read at 0.75. After
    // an even number of loops the tween therefore rests on its start value.
    const float eased = EaseValue(r.ease, backward ? 1.0f - at.fraction : at.fraction);
    if (!ApplyValue(index, eased, root)) {
        return false;
    }
    const int oldLoops = r.completedLoops;
    const bool wasCompleted = r.completed;
    r.completedLoops = at.end ? std::max(r.loops, 1) : at.loop;
    // Goes back to false when the tween is rewound, which lets OnComplete fire again the next time
    // the end is reached.
    r.completed = at.end;
    return FinishStep(r, oldLoops, at.end, wasCompleted, fire, root);
}

// Turns the time into a loop and an eased position, plays the whole loops in between, then moves
// the children the rest of the way. Children read their own start values when the playhead first
// reaches them, not when the sequence starts.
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
            Guarded("OnStart", r.onStart);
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
    // Children have no place outside the sequence, so an overshooting ease is held at its ends.
    const float position = beforeStart ? 0.0f : std::clamp(eased * length, 0.0f, length);

    const int oldLoops = r.completedLoops;
    const bool wasCompleted = r.completed;
    // Play out every loop boundary crossed since the last call, so callbacks and end values of
    // the loops in between are not skipped.
    while (r.playLoop < at.loop) {
        // For Restart with length 2, a jump from loop 0 to 4.5 seconds plays to 2, rewinds, plays
        // 0 to 2, rewinds, and leaves 0 to 0.5 for the final move.
        const bool forward = !Backward(r.loopType, r.playLoop);
        const float boundary = forward ? length : 0.0f;
        if (!MoveChildren(index, r.playPosition, boundary, fire, root)) {
            return false;
        }
        ++r.playLoop;
        if (r.loopType == LoopType::Restart) {
            // Rewinds without callbacks, though setters still run. Children go in reverse, so
            // where several drive one value the earliest writes last and its start value remains.
            if (!MoveChildren(index, length, 0.0f, false, root)) {
                return false;
            }
            // Starting below zero lets a callback placed at 0 be crossed in the new loop; from
            // exactly 0 it would be missed.
            r.playPosition = -1;
        } else {
            // Yoyo turns around exactly on the boundary, so a callback placed there fires on
            // arrival and not again on the way back.
            r.playPosition = boundary;
        }
        r.completedLoops = r.playLoop;
        if (fire && r.onStepComplete) {
            Guarded("OnStepComplete", r.onStepComplete);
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
            // Going back over a Restart boundary means jumping from the start of one loop to the
            // end of the loop before it, again without callbacks.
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

// Moves the playhead between two positions of one loop. Forward, children run in the order they
// were added, which need not be their order in time; backward, that order is reversed. A move of
// zero length counts as forward.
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
                // The start of the range is left out and its end included: a step from 0 to 1
                // fires a callback at 1, and the next step, from 1, does not repeat it.
                if (fire && from < at && at <= to && child.action && child.TargetAlive()) {
                    Guarded("a sequence callback", child.action);
                    if (!Alive(root)) {
                        return false;
                    }
                }
                continue;
            }
            // Skips children that lie wholly outside the move. Both edges count as inside, so a
            // child that ends exactly where the move begins is visited once more.
            if (c.at - Tolerance > to || c.at + c.duration < from || child.targetGone) {
                continue;
            }
            // The cap brings a child that was jumped over to its exact end: a child at 1 lasting
            // 0.5 gets time 0.5 when the playhead moves from 0.9 to 2.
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
                // Mirrors the forward range: the position arrived at is included and the one left
                // is not.
                if (fire && to <= at && at < from && child.action && child.TargetAlive()) {
                    Guarded("a sequence callback", child.action);
                    if (!Alive(root)) {
                        return false;
                    }
                }
                continue;
            }
            if (c.at - Tolerance > from || c.at + c.duration < to || child.targetGone) {
                continue;
            }
            // The time is negative when the playhead has passed back over the child's beginning: a
            // child at 1 gets -0.5 for position 0.5, which shows its start value if it had started
            // and does nothing otherwise.
            if (!Goto(c.index, std::min(to - c.at, c.duration), fire, root)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace platform::detail
