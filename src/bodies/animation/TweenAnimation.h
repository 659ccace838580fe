#pragma once
// A limb motion made by moving a target (an IK goal or a limb object) along authored waypoints
// and back.
#include "bodies/animation/BaseAnimation.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"

#include <vector>

namespace stompix {

class TweenAnimation : public BaseAnimation {
public:
    void SetTarget(platform::Transform* target);
    platform::Transform* Target() const;
    void AddWaypoint(platform::Transform* waypoint);
    void SetDuration(float seconds) { _duration = seconds; }
    float Duration() const { return _duration; }
    void SetDelay(float seconds) { _delay = seconds; }
    void SetLooping(bool looping) { _isLooping = looping; }

    /// The waypoints in the local space of the target's parent, as recorded at Initialize,
    /// forwards and backwards.
    const std::vector<platform::Vec3>& Path() const { return _pathPoints; }
    const std::vector<platform::Vec3>& ReversedPath() const { return _reversedPath; }

    /// Remembers the body, the target's local position and the path.
    void Initialize(BodyBehaviour* body) override;
    /// Stop, then along Path in local space over the duration (straight segments, linear) after
    /// the delay, out and back: forever when looping, else once.
    void Play() override;
    /// Kills the tweens running on the target.
    void Stop() override;
    /// Stop, and the target back at its recorded local position.
    void Reset() override;

private:
    platform::Ref<platform::GameObject> _target;
    std::vector<platform::Ref<platform::GameObject>> _path;
    float _duration = 0.2f;
    float _delay = 0;
    bool _isLooping = false;
    std::vector<platform::Vec3> _pathPoints;
    std::vector<platform::Vec3> _reversedPath;
    platform::Vec3 _initialLocalPosition{0};
};

} // namespace stompix
