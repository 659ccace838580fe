#pragma once
// Short-hand for a delayed call through the keyed runner (CoroutineController).
#include "foundation/CoroutineController.h"

namespace vantor::ActionExtensions {

/// CoroutineController::DoAfterGivenTime(time, action, key, false, true): `action` after `time`
/// seconds of real time; keyed calls are refused while one with the same key is pending.
void DoAfterGivenTime(CoroutineController::Action action, float time,
                      std::optional<std::string> key = std::nullopt);

} // namespace vantor::ActionExtensions
