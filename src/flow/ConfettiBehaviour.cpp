/*
 * Plays timed bursts of particle effects. The static Launch() only raises LaunchBegin; each
 * enabled component answers by running one coroutine over its own batches, and LaunchEnd is raised
 * once for each sequence that runs to its end.
 */
#include "flow/ConfettiBehaviour.h"

#include "platform/fx/ParticleSystem.h"

namespace stompix {

namespace {
constexpr float MinimumDelay = 0.01f;
}

void ConfettiBehaviour::Launch() {
    LaunchBegin.Invoke();
}

void ConfettiBehaviour::OnEnable() {
    _launchToken = LaunchBegin.Subscribe([this] { OnLaunchBegin(); });
}

void ConfettiBehaviour::OnDisable() {
    LaunchBegin.Unsubscribe(_launchToken);
    _launchToken = {};
}

void ConfettiBehaviour::OnLaunchBegin() {
    if (_confettiRoutine) {
        StopCoroutine(_confettiRoutine);
    }
    _confettiRoutine = StartCoroutine(ConfettiRoutine());
}

platform::Routine ConfettiBehaviour::ConfettiRoutine() {
    for (size_t i = 0; i < _batches.size(); ++i) {
        if (_batches[i].Delay > MinimumDelay) {
            co_await platform::WaitForSeconds{_batches[i].Delay};
        }
        for (const auto& confetti : _batches[i].Confettis) {
            if (platform::ParticleSystem* burst = confetti.Get()) {
                burst->Stop(true);
                burst->Clear(true);
                burst->Play(true);
            }
        }
    }
    if (_delayAfterSequence > MinimumDelay) {
        co_await platform::WaitForSeconds{_delayAfterSequence};
    }
    // Forget the handle before raising LaunchEnd: a handler that launches again then starts a
    // fresh sequence instead of stopping the coroutine that is still running here.
    _confettiRoutine = {};
    LaunchEnd.Invoke();
}

} // namespace stompix
