/*
 * Builds tweens whose getter and setter closures read and write one transform through a raw
 * pointer. Targeted then ties each tween to the transform's address and to its game object's life
 * token, which is what stops the closures from running on a destroyed object. The overloads taking
 * degrees or a single scale convert their argument and forward to the general ones. LookAt works
 * differently: it tweens a plain progress number and computes the rotation inside its setter.
 */
#include "platform/tween/TransformTweens.h"

#include "platform/scene/GameObject.h"
#include "platform/tween/TweenManager.h"

#include <cmath>
#include <utility>

namespace platform {

namespace {

// The target is the transform's address as a const void pointer, the same conversion Kill makes
// below, so the two compare equal. A new tween here must go through this helper, or its closures
// would outlive the transform.
Tween Targeted(Tween tween, Transform& transform) {
    return tween.SetTarget(static_cast<const void*>(&transform), transform.gameObject().Life());
}

} // namespace

Tween TransformTweens::Move(Transform& transform, const Vec3& end, float duration) {
    // The closures run on later frames, after this call has returned, so they hold the pointer by
    // value.
    Transform* t = &transform;
    return Targeted(TweenManager::To([t] { return t->Position(); }, [t](const Vec3& p) { t->SetPosition(p); },
                                     end, duration),
                    transform);
}

Tween TransformTweens::LocalMove(Transform& transform, const Vec3& end, float duration) {
    Transform* t = &transform;
    return Targeted(TweenManager::To([t] { return t->LocalPosition(); },
                                     [t](const Vec3& p) { t->SetLocalPosition(p); }, end, duration),
                    transform);
}

Tween TransformTweens::Scale(Transform& transform, const Vec3& end, float duration) {
    Transform* t = &transform;
    return Targeted(TweenManager::To([t] { return t->LocalScale(); },
                                     [t](const Vec3& s) { t->SetLocalScale(s); }, end, duration),
                    transform);
}

Tween TransformTweens::Scale(Transform& transform, float end, float duration) {
    // One number fills all three axes: 2 becomes (2, 2, 2).
    return Scale(transform, Vec3(end), duration);
}

Tween TransformTweens::Rotate(Transform& transform, const Vec3& endDegrees, float duration) {
    // Converting to a quaternion drops whole turns. From an unrotated start, 370 degrees about one
    // axis ends up turning only 10, and 270 is reached by turning 90 the other way.
    return Rotate(transform, math::Euler(endDegrees), duration);
}

Tween TransformTweens::Rotate(Transform& transform, const Quat& end, float duration) {
    Transform* t = &transform;
    return Targeted(TweenManager::To([t] { return t->Rotation(); }, [t](const Quat& q) { t->SetRotation(q); },
                                     end, duration),
                    transform);
}

Tween TransformTweens::LocalRotate(Transform& transform, const Vec3& endDegrees, float duration) {
    return LocalRotate(transform, math::Euler(endDegrees), duration);
}

Tween TransformTweens::LocalRotate(Transform& transform, const Quat& end, float duration) {
    Transform* t = &transform;
    return Targeted(TweenManager::To([t] { return t->LocalRotation(); },
                                     [t](const Quat& q) { t->SetLocalRotation(q); }, end, duration),
                    transform);
}

Tween TransformTweens::LookAt(Transform& transform, const Vec3& worldPoint, float duration) {
    // State the setter keeps between steps. The point is a copy, so the turn does not follow
    // something that moves after this call.
    struct Turn {
        Transform* transform;
        Vec3 point;
        bool measured = false;
        Quat from = math::Identity();
        Quat to = math::Identity();
    };
    // The turn is a progress value from 0 to 1; the rotations are measured on its first step,
    // which is when the tween starts.
    auto setter = [turn = Turn{&transform, worldPoint}](float progress) mutable {
        // Measured once and never reset, so later loops reuse the same two rotations instead of
        // measuring from wherever the last loop ended.
        if (!turn.measured) {
            turn.measured = true;
            turn.from = turn.transform->Rotation();
            // Stays the end rotation when the point is straight above or below. The setter then
            // writes the starting rotation on every step, which holds the transform still.
            turn.to = turn.from;
            Vec3 facing = turn.from * math::Forward();
            Vec3 wanted = turn.point - turn.transform->Position();
            facing.y = 0;
            wanted.y = 0;
            if (math::SqrMagnitude(wanted) > math::Epsilon) {
                if (math::SqrMagnitude(facing) > math::Epsilon) {
                    // Signed angle from facing to wanted, between -180 and 180 degrees, hence the
                    // shorter way. Neither vector needs normalizing, as their lengths scale both
                    // arguments alike. Facing (0, 0, 1) and wanted (1, 0, 0) give a cross y of 1
                    // and a dot of 0, so the yaw is 90 degrees.
                    const float yaw = std::atan2(glm::cross(facing, wanted).y, glm::dot(facing, wanted));
                    // Multiplying on the left turns about the world's up axis after the existing
                    // rotation, which keeps tilt and roll. On the right it would turn about the
                    // transform's own axis.
                    turn.to = math::AngleAxis(yaw * math::Rad2Deg, math::Up()) * turn.from;
                } else {
                    // Facing straight up or down: no heading to turn from, so take the wanted one.
                    turn.to = math::LookRotation(wanted);
                }
            }
        }
        // Each step is computed from the two fixed rotations, not from the current one, so
        // rounding does not build up and other changes to the rotation are overwritten. Halfway
        // through a 90 degree turn gives 45.
        turn.transform->SetRotation(glm::normalize(glm::slerp(turn.from, turn.to, progress)));
    };
    return Targeted(TweenManager::FromTo(0.0f, 1.0f, duration, std::move(setter)), transform);
}

Tween TransformTweens::Path(Transform& transform, std::vector<Vec3> waypoints, float duration, PathType type,
                            int resolution) {
    Transform* t = &transform;
    // The waypoints are moved into the tween, which keeps its own list; the caller's vector can go
    // away.
    return Targeted(TweenManager::Path([t] { return t->Position(); },
                                       [t](const Vec3& p) { t->SetPosition(p); }, std::move(waypoints),
                                       duration, type, resolution),
                    transform);
}

Tween TransformTweens::LocalPath(Transform& transform, std::vector<Vec3> waypoints, float duration,
                                 PathType type, int resolution) {
    Transform* t = &transform;
    return Targeted(TweenManager::Path([t] { return t->LocalPosition(); },
                                       [t](const Vec3& p) { t->SetLocalPosition(p); }, std::move(waypoints),
                                       duration, type, resolution),
                    transform);
}

int TransformTweens::Kill(Transform& transform, bool complete) {
    return TweenManager::Kill(static_cast<const void*>(&transform), complete);
}

} // namespace platform
