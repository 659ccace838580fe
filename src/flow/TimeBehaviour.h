#pragma once
// Slow motion: every fourth hit of the fight slows the whole game to 5 % for 2 real seconds.
#include "foundation/SingletonBehaviour.h"
#include "platform/routine/Routine.h"

namespace stompix {

/// The scene singleton that the bodies call on every hit they take. The hit count runs over
/// both fighters and is never reset; a multiple of the frequency that arrives while a slow
/// motion runs is not made up later.
class TimeBehaviour : public vantor::SingletonBehaviour<TimeBehaviour> {
public:
    /// The physics step at normal speed.
    static constexpr float NormalFixedDeltaTime = 0.02f;
    /// The fewest solver iterations a slowed step solves. A slowed step is a twentieth of a normal
    /// one, so the bodies' own count scaled to its length, but at least this many, holds the
    /// fighters' joints as tight as the normal steps do.
    static constexpr int SlowStepMinimumIterations = 3;

    /// Counts a hit; on every SlowDownFrequency()-th one, unless a slow motion runs or slow
    /// motion is switched off, sets the time scale to SlowDownFactor() and the physics step to
    /// the time scale x 0.02 for SlowDownLength() real seconds, then back to 1 and 0.02.
    void DoSlowMotion();

    float SlowDownFactor() const { return _slowDownFactor; }
    void SetSlowDownFactor(float factor) { _slowDownFactor = factor; }
    float SlowDownLength() const { return _slowDownLength; }
    void SetSlowDownLength(float seconds) { _slowDownLength = seconds; }
    int SlowDownFrequency() const { return _slowDownFrequency; }
    void SetSlowDownFrequency(int frequency) { _slowDownFrequency = frequency; }
    bool SlowDownActive() const { return _slowDownActive; }
    void SetSlowDownActive(bool active) { _slowDownActive = active; }
    bool IsSlow() const { return _isSlow; }
    int SlowMotionCount() const { return _slowMotionCount; }

    /// Has the physics world solve short steps with fewer iterations.
    void OnAwake() override;
    /// A slow motion cut short by this component's end must not leave the game slowed.
    void OnDestroy() override;

private:
    platform::Routine SlowMotionRoutine();

    float _slowDownFactor = 0.05f;
    float _slowDownLength = 2.0f;
    int _slowDownFrequency = 4;
    bool _slowDownActive = true;
    bool _isSlow = false;
    int _slowMotionCount = 0;
};

} // namespace stompix
