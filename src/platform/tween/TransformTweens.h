#pragma once
// Tweens of a scene transform: move, scale, rotate, look at, follow a path. Each one targets the
// transform (kill them with TweenManager::Kill(&transform) or TransformTweens::Kill) and stops
// silently once the transform's game object has been destroyed. Settings, callbacks and
// sequences work as for any tween (see Tween and Sequence).
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

#include <vector>

namespace platform {

class TransformTweens {
public:
    /// World position to `end` over `duration` seconds.
    static Tween Move(Transform& transform, const Vec3& end, float duration);
    /// Local position (relative to the parent) to `end`.
    static Tween LocalMove(Transform& transform, const Vec3& end, float duration);
    /// Local scale to `end`.
    static Tween Scale(Transform& transform, const Vec3& end, float duration);
    /// Local scale to (`end`, `end`, `end`).
    static Tween Scale(Transform& transform, float end, float duration);
    /// World rotation to `end` (Euler degrees, or a rotation), along the shorter arc.
    static Tween Rotate(Transform& transform, const Vec3& endDegrees, float duration);
    static Tween Rotate(Transform& transform, const Quat& end, float duration);
    /// Local rotation to `end` (Euler degrees, or a rotation), along the shorter arc.
    static Tween LocalRotate(Transform& transform, const Vec3& endDegrees, float duration);
    static Tween LocalRotate(Transform& transform, const Quat& end, float duration);
    /// Turns the transform about the world's vertical axis only, the shorter way, until its
    /// forward points at `worldPoint` seen from above. Tilt and roll are kept; the turn is
    /// measured when the tween starts. Does not turn when the point is straight above or below.
    static Tween LookAt(Transform& transform, const Vec3& worldPoint, float duration);
    /// World position along `waypoints`, from where the transform is when the tween starts (see
    /// TweenManager::Path).
    static Tween Path(Transform& transform, std::vector<Vec3> waypoints, float duration,
                      PathType type = PathType::Linear, int resolution = 10);
    /// Local position along `waypoints` given in the parent's space.
    static Tween LocalPath(Transform& transform, std::vector<Vec3> waypoints, float duration,
                           PathType type = PathType::Linear, int resolution = 10);
    /// Kills the tweens targeting `transform` (TweenManager::Kill); returns how many.
    static int Kill(Transform& transform, bool complete = false);
};

} // namespace platform
