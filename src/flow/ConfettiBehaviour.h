#pragma once
// Celebration effects for a won level, played as a timed sequence of batches.
#include "flow/ConfettiBatch.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/StaticState.h"

#include <vector>

namespace stompix {

/// While enabled, every Launch() (re)starts this component's sequence: for each batch, wait its
/// delay in game time (when above 0.01 s), then stop, clear and replay its effects; after the
/// last, wait the after-sequence delay (when above 0.01 s) and raise LaunchEnd.
class ConfettiBehaviour : public platform::Component {
public:
    /// Asks every enabled confetti component to launch.
    static inline platform::Event<> LaunchBegin;
    /// Raised when a sequence has finished.
    static inline platform::Event<> LaunchEnd;
    /// Clears the class's events (with the rest of the process-wide state).
    static void ResetStatics() {
        LaunchBegin.Clear();
        LaunchEnd.Clear();
    }
    /// True when any confetti component listens.
    static bool SceneHasConfetti() { return !LaunchBegin.Empty(); }
    /// Raises LaunchBegin.
    static void Launch();

    std::vector<ConfettiBatch>& Batches() { return _batches; }
    float DelayAfterSequence() const { return _delayAfterSequence; }
    void SetDelayAfterSequence(float seconds) { _delayAfterSequence = seconds; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLaunchBegin();
    platform::Routine ConfettiRoutine();

    std::vector<ConfettiBatch> _batches;
    float _delayAfterSequence = 0;
    platform::RoutineHandle _confettiRoutine;
    platform::EventToken _launchToken;
    static inline const bool _staticReset =
        platform::StaticState::Register("ConfettiBehaviour", &ResetStatics);
};

} // namespace stompix
