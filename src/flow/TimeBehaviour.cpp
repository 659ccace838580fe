/*
 * Counts hits and turns every few of them into a short slow motion, changing the time scale and
 * the physics step together.
 */
#include "flow/TimeBehaviour.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/time/Time.h"

namespace stompix {

void TimeBehaviour::DoSlowMotion() {
    if (!_slowDownActive) {
        return;
    }
    // Counted before the checks, so hits during a slow motion still count: if the 8th lands in
    // one, the next chance is the 12th.
    ++_slowMotionCount;
    if (_slowDownFrequency <= 0 || _slowMotionCount % _slowDownFrequency != 0 || _isSlow) {
        return;
    }
    _isSlow = true;
    StartCoroutine(SlowMotionRoutine());
}

platform::Routine TimeBehaviour::SlowMotionRoutine() {
    platform::Time::SetTimeScale(_slowDownFactor);
    // At the default factor the step becomes 0.05 x 0.02 = 0.001 s.
    platform::Time::SetFixedDeltaTime(platform::Time::TimeScale() * NormalFixedDeltaTime);
    co_await platform::WaitForSecondsRealtime{_slowDownLength};
    platform::Time::SetTimeScale(1);
    platform::Time::SetFixedDeltaTime(NormalFixedDeltaTime);
    _isSlow = false;
}

void TimeBehaviour::OnAwake() {
    platform::PhysicsWorld::Current().SetShortStepIterations(NormalFixedDeltaTime, SlowStepMinimumIterations);
}

void TimeBehaviour::OnDestroy() {
    if (_isSlow) {
        platform::Time::SetTimeScale(1);
        platform::Time::SetFixedDeltaTime(NormalFixedDeltaTime);
        _isSlow = false;
    }
}

} // namespace stompix
