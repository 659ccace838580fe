/*
 * Moves a target object out and back along waypoints by tweening its local position. The target
 * and the waypoints are held as references to their game objects and resolved at each use, so one
 * that is missing is skipped. Initialize has to run before Play, because it turns the waypoints
 * into the points Play follows and records the position Reset returns to.
 */
#include "bodies/animation/TweenAnimation.h"

#include "platform/tween/TransformTweens.h"

namespace stompix {

void TweenAnimation::SetTarget(platform::Transform* target) {
    _target = target ? &target->gameObject() : nullptr;
}

platform::Transform* TweenAnimation::Target() const {
    platform::GameObject* o = _target.Get();
    return o ? &o->transform() : nullptr;
}

void TweenAnimation::AddWaypoint(platform::Transform* waypoint) {
    _path.emplace_back(waypoint ? &waypoint->gameObject() : nullptr);
}

void TweenAnimation::Initialize(BodyBehaviour* body) {
    BaseAnimation::Initialize(body);
    platform::Transform* target = Target();
    if (!target) {
        return;
    }
    _initialLocalPosition = target->LocalPosition();
    _pathPoints.clear();
    const platform::Transform* parent = target->Parent();
    // The tween works on the local position, so world positions are brought into the parent's
    // space; without a parent the two are the same.
    for (const auto& ref : _path) {
        if (const platform::GameObject* waypoint = ref.Get()) {
            const platform::Vec3 world = waypoint->transform().Position();
            _pathPoints.push_back(parent ? parent->InverseTransformPoint(world) : world);
        }
    }
    _reversedPath.assign(_pathPoints.rbegin(), _pathPoints.rend());
}

void TweenAnimation::Play() {
    Stop();
    platform::Transform* target = Target();
    if (!target || _pathPoints.empty()) {
        return;
    }
    // Two yoyo loops make one trip out and one back; -1 repeats them without end.
    platform::TransformTweens::LocalPath(*target, _pathPoints, _duration, platform::PathType::Linear, 10)
        .SetEase(platform::Ease::Linear)
        .SetDelay(_delay)
        .SetLoops(_isLooping ? -1 : 2, platform::LoopType::Yoyo);
}

void TweenAnimation::Stop() {
    if (platform::Transform* target = Target()) {
        platform::TransformTweens::Kill(*target);
    }
}

void TweenAnimation::Reset() {
    Stop();
    if (platform::Transform* target = Target()) {
        target->SetLocalPosition(_initialLocalPosition);
    }
}

} // namespace stompix
