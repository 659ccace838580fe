#pragma once
// The tween manager: creates tweens, sequences and delayed calls, kills them by target, and
// advances them once per frame. One manager serves the whole program; everything runs on the
// main thread.
//
// A tween drives a value through a getter and a setter: the getter is read once, when the tween
// starts (after its delay), to take the start value; the setter receives every new value. New
// tweens start on the next Update, also when a callback creates them during an Update, so every
// setting made right after creation counts. Callbacks may create, kill and complete any tween,
// their own included. Handles of finished tweens read as gone (see Tween).
//
// Records are pooled and no frame allocates once the pool has grown to the number of tweens in
// use; the callbacks given at creation are stored, never rebuilt per frame.
#include "platform/scene/Color.h"
#include "platform/scene/StaticState.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenTypes.h"

#include <vector>

namespace platform {

class TweenManager {
public:
    /// Tweens the value behind `getter`/`setter` to `end` over `duration` seconds. The type of
    /// `end` selects the kind: an int `end` counts in whole numbers (rounded), a Quat rotates
    /// along the shorter arc.
    static Tween To(FloatGetter getter, FloatSetter setter, float end, float duration);
    static Tween To(IntGetter getter, IntSetter setter, int end, float duration);
    static Tween To(Vec2Getter getter, Vec2Setter setter, const Vec2& end, float duration);
    static Tween To(Vec3Getter getter, Vec3Setter setter, const Vec3& end, float duration);
    static Tween To(ColorGetter getter, ColorSetter setter, const Color& end, float duration);
    static Tween To(QuatGetter getter, QuatSetter setter, const Quat& end, float duration);

    /// Tweens from `from` to `to` over `duration` seconds and hands every value to `setter`
    /// (a value with no getter: counters, progress values, anything computed per step).
    static Tween FromTo(float from, float to, float duration, FloatSetter setter);
    static Tween FromTo(int from, int to, float duration, IntSetter setter);
    static Tween FromTo(const Vec2& from, const Vec2& to, float duration, Vec2Setter setter);
    static Tween FromTo(const Vec3& from, const Vec3& to, float duration, Vec3Setter setter);
    static Tween FromTo(const Color& from, const Color& to, float duration, ColorSetter setter);

    /// Moves the value behind `getter`/`setter` from where it is when the tween starts through
    /// `waypoints` over `duration` seconds, at an even speed along the path before easing.
    /// Catmull-Rom paths are sampled with `resolution` pieces per segment (at least 1).
    static Tween Path(Vec3Getter getter, Vec3Setter setter, std::vector<Vec3> waypoints, float duration,
                      PathType type = PathType::Linear, int resolution = 10);

    /// Runs `callback` after `seconds` of scaled game time (of real time with `unscaled`). The
    /// handle can kill it before then; it completes like a tween (OnComplete runs after it).
    static Tween DelayedCall(float seconds, TweenCallback callback, bool unscaled = false);

    /// Tweens the time scale of `tween` from its value when this starts to `end` over
    /// `duration` seconds. Does nothing once `tween` is gone.
    static Tween ToTimeScale(Tween tween, float end, float duration);

    /// A new, empty sequence; fill it in the same frame (see Sequence).
    static Sequence CreateSequence();

    /// Kills every tween and sequence whose target is `target` (top level only; tweens inside a
    /// sequence belong to it). With `complete` each one first jumps to its end and runs its
    /// completion callbacks. A null `target` matches nothing. Returns how many were killed.
    static int Kill(const void* target, bool complete = false);
    /// Kill(target, true).
    static int Complete(const void* target);
    /// Kills every tween, sequence and delayed call (OnKill runs; with `complete` they first
    /// complete). Returns how many were killed.
    static int KillAll(bool complete = false);
    /// True while a live tween or sequence has `target` as its target.
    static bool IsTweening(const void* target);
    /// Number of live top-level tweens, sequences and delayed calls.
    static int ActiveCount();

    /// Advances every running tween; called by the engine once per frame, after routines.
    /// `scaledDt` drives tweens on game time, `unscaledDt` those set to unscaled time; negative
    /// steps count as 0. Calls from inside a tween callback are ignored.
    static void Update(float scaledDt, float unscaledDt);

    /// Drops every tween without running any callback (engine shutdown, the process-wide state's
    /// reset, tests). Handles read as gone afterwards.
    static void Clear();
    /// Grows the record pool to `records` so that creating that many tweens allocates no
    /// records.
    static void Reserve(int records);

private:
    static inline const bool _staticReset = StaticState::Register("TweenManager", &Clear);
};

} // namespace platform
