/*
 * Creates tweens by taking a record from the shared TweenCore, filling in its closures and end
 * values, and returning a handle with the record's id. Two templates do the common work: Create
 * for values read through a getter, CreateFromTo for values given at both ends. Floats, vectors,
 * colors and rotations share Vec4 fields, and the record's kind says how to read them; ints, paths
 * and delayed calls fill fields of their own. Killing, counting and updating are forwarded to the
 * core.
 */
#include "platform/tween/TweenManager.h"

#include "platform/tween/detail/TweenCore.h"

#include <utility>

namespace platform {

using detail::TweenCore;
using detail::TweenKind;
using detail::TweenRecord;

namespace {

// The start value is left unset here, because the getter is read only when the tween starts. The
// kind must match the getter and setter types, since the Vec4 alone does not show what it holds.
template <class Getter, class Setter>
Tween Create(TweenKind kind, Getter getter, Setter setter, const Vec4& end, float duration) {
    TweenCore& core = TweenCore::Get();
    const TweenId id = core.Create(kind, duration);
    TweenRecord& r = core.At(id.index);
    r.getter = std::move(getter);
    r.setter = std::move(setter);
    r.end = end;
    return Tween(id);
}

template <class Setter>
Tween CreateFromTo(TweenKind kind, const Vec4& from, const Vec4& to, float duration, Setter setter) {
    TweenCore& core = TweenCore::Get();
    const TweenId id = core.Create(kind, duration);
    TweenRecord& r = core.At(id.index);
    r.setter = std::move(setter);
    r.start = from;
    r.end = to;
    // Marks the start value as already given. No getter is stored for these tweens, so without
    // this flag there would be nothing to take the start from.
    r.hasFrom = true;
    return Tween(id);
}

} // namespace

Tween TweenManager::To(FloatGetter getter, FloatSetter setter, float end, float duration) {
    return Create(TweenKind::Float, std::move(getter), std::move(setter), Vec4(end, 0, 0, 0), duration);
}

Tween TweenManager::To(IntGetter getter, IntSetter setter, int end, float duration) {
    Tween t = Create(TweenKind::Int, std::move(getter), std::move(setter), Vec4(0), duration);
    // The int end has its own field because a float can't hold every int: 16777217 would be
    // rounded to 16777216. The Vec4 passed above is only a filler.
    TweenCore::Get().At(t.Id().index).intEnd = end;
    return t;
}

Tween TweenManager::To(Vec2Getter getter, Vec2Setter setter, const Vec2& end, float duration) {
    return Create(TweenKind::Vec2, std::move(getter), std::move(setter), Vec4(end, 0, 0), duration);
}

Tween TweenManager::To(Vec3Getter getter, Vec3Setter setter, const Vec3& end, float duration) {
    return Create(TweenKind::Vec3, std::move(getter), std::move(setter), Vec4(end, 0), duration);
}

Tween TweenManager::To(ColorGetter getter, ColorSetter setter, const Color& end, float duration) {
    return Create(TweenKind::Color, std::move(getter), std::move(setter), end, duration);
}

Tween TweenManager::To(QuatGetter getter, QuatSetter setter, const Quat& end, float duration) {
    // Packed as x, y, z, w. The glm quaternion constructor takes w first by default, so code that
    // rebuilds the rotation must not pass the four in this order.
    return Create(TweenKind::Quat, std::move(getter), std::move(setter), Vec4(end.x, end.y, end.z, end.w),
                  duration);
}

Tween TweenManager::FromTo(float from, float to, float duration, FloatSetter setter) {
    return CreateFromTo(TweenKind::Float, Vec4(from, 0, 0, 0), Vec4(to, 0, 0, 0), duration,
                        std::move(setter));
}

Tween TweenManager::FromTo(int from, int to, float duration, IntSetter setter) {
    Tween t = CreateFromTo(TweenKind::Int, Vec4(0), Vec4(0), duration, std::move(setter));
    // As in the int version of To, both ends go into the int fields and the Vec4 values stay 0.
    TweenRecord& r = TweenCore::Get().At(t.Id().index);
    r.intStart = from;
    r.intEnd = to;
    return t;
}

Tween TweenManager::FromTo(const Vec2& from, const Vec2& to, float duration, Vec2Setter setter) {
    return CreateFromTo(TweenKind::Vec2, Vec4(from, 0, 0), Vec4(to, 0, 0), duration, std::move(setter));
}

Tween TweenManager::FromTo(const Vec3& from, const Vec3& to, float duration, Vec3Setter setter) {
    return CreateFromTo(TweenKind::Vec3, Vec4(from, 0), Vec4(to, 0), duration, std::move(setter));
}

Tween TweenManager::FromTo(const Color& from, const Color& to, float duration, ColorSetter setter) {
    return CreateFromTo(TweenKind::Color, from, to, duration, std::move(setter));
}

Tween TweenManager::Path(Vec3Getter getter, Vec3Setter setter, std::vector<Vec3> waypoints, float duration,
                         PathType type, int resolution) {
    Tween t = Create(TweenKind::Path, std::move(getter), std::move(setter), Vec4(0), duration);
    TweenRecord& r = TweenCore::Get().At(t.Id().index);
    // A path has no single end value; the waypoints take its place, and the start comes from the
    // getter.
    r.waypoints = std::move(waypoints);
    r.pathType = type;
    // At least one piece per segment: 0 or -3 becomes 1.
    r.pathResolution = resolution < 1 ? 1 : resolution;
    return t;
}

Tween TweenManager::DelayedCall(float seconds, TweenCallback callback, bool unscaled) {
    TweenCore& core = TweenCore::Get();
    // The duration is 0, so the whole wait is the delay set below; a negative wait becomes 0.
    const TweenId id = core.Create(TweenKind::Callback, 0.0f);
    TweenRecord& r = core.At(id.index);
    r.delay = seconds < 0 ? 0.0f : seconds;
    r.unscaled = unscaled;
    // Stored apart from the OnComplete callback, so the caller can still set that one on the
    // returned handle.
    r.action = std::move(callback);
    return Tween(id);
}

Tween TweenManager::ToTimeScale(Tween tween, float end, float duration) {
    // The closures hold a copy of the handle, not a record, so they stay harmless when the tween
    // ends first: the getter reads 0 and the setter does nothing. This tween sets no target, so
    // Kill by target does not reach it; keep the returned handle to stop it early.
    return To([tween] { return tween.TimeScale(); },
              [tween](float scale) mutable { tween.SetTimeScale(scale); }, end, duration);
}

Sequence TweenManager::CreateSequence() {
    // Starts with no duration; the length comes from what is added to the timeline.
    return Sequence(TweenCore::Get().Create(TweenKind::Sequence, 0.0f));
}

int TweenManager::Kill(const void* target, bool complete) {
    return TweenCore::Get().KillTarget(target, complete);
}

int TweenManager::Complete(const void* target) {
    // The same path as Kill with complete set, so the count returned includes each tween that was
    // finished this way.
    return TweenCore::Get().KillTarget(target, true);
}

int TweenManager::KillAll(bool complete) {
    return TweenCore::Get().KillAll(complete);
}

bool TweenManager::IsTweening(const void* target) {
    return TweenCore::Get().IsTweening(target);
}

int TweenManager::ActiveCount() {
    return TweenCore::Get().LiveCount();
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    // Both steps are passed on because each record's unscaled flag decides which one drives it.
    TweenCore::Get().Update(scaledDt, unscaledDt);
}

void TweenManager::Clear() {
    // Unlike KillAll, this runs no OnKill callbacks, so cleanup placed in them is skipped.
    TweenCore::Get().Clear();
}

void TweenManager::Reserve(int records) {
    TweenCore::Get().Reserve(records);
}

} // namespace platform
