/*
 * Forwards to the keyed runner with override off and real time on, so the time scale does not
 * stretch the delay.
 */
#include "foundation/ActionExtensions.h"

namespace vantor::ActionExtensions {

void DoAfterGivenTime(CoroutineController::Action action, float time, std::optional<std::string> key) {
    CoroutineController::DoAfterGivenTime(time, std::move(action), std::move(key), false, true);
}

} // namespace vantor::ActionExtensions
