/*
 * Thin forwarding layer that lets callers start and stop routines by passing them as the first
 * argument; it keeps no state, and ownership of a started routine and its finish callback moves on
 * to CoroutineController.
 */
#include "foundation/EnumeratorExtensions.h"

namespace vantor::EnumeratorExtensions {

void StartCoroutine(platform::Routine&& routine, bool overrideIfExists,
                    CoroutineController::FinishCallback onFinished) {
    CoroutineController::StartCoroutine(std::move(routine), overrideIfExists, std::move(onFinished));
}

void StartCoroutine(platform::Routine&& routine, std::string_view key, bool overrideIfExists,
                    CoroutineController::FinishCallback onFinished) {
    CoroutineController::StartCoroutine(std::move(routine), key, overrideIfExists, std::move(onFinished));
}

// Without this overload a string literal key would convert to bool in preference to string_view
// and be taken as the override flag.
void StartCoroutine(platform::Routine&& routine, const char* key, bool overrideIfExists,
                    CoroutineController::FinishCallback onFinished) {
    CoroutineController::StartCoroutine(std::move(routine), key, overrideIfExists, std::move(onFinished));
}

void StopCoroutine(const platform::Routine& routine) {
    CoroutineController::StopCoroutine(routine);
}

void StopCoroutine(const platform::Routine& /*routine*/, std::string_view key) {
    CoroutineController::StopCoroutine(key);
}

} // namespace vantor::EnumeratorExtensions
