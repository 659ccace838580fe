#pragma once
// Short-hands for starting and stopping routines through the keyed runner (CoroutineController).
#include "foundation/CoroutineController.h"

namespace vantor::EnumeratorExtensions {

/// CoroutineController::StartCoroutine(routine, overrideIfExists, onFinished): the guarded start
/// under the routine's derived key.
void StartCoroutine(platform::Routine&& routine, bool overrideIfExists = false,
                    CoroutineController::FinishCallback onFinished = {});
/// The guarded keyed start under `key`.
void StartCoroutine(platform::Routine&& routine, std::string_view key, bool overrideIfExists = false,
                    CoroutineController::FinishCallback onFinished = {});
/// As above; a null `key` means the derived key.
void StartCoroutine(platform::Routine&& routine, const char* key, bool overrideIfExists = false,
                    CoroutineController::FinishCallback onFinished = {});
/// A callback where the override flag belongs would silently read as `true`: refused.
template <std::invocable<bool> F>
void StartCoroutine(platform::Routine&&, F&&) = delete;
template <std::invocable<bool> F>
void StartCoroutine(platform::Routine&&, std::string_view, F&&) = delete;
template <std::invocable<bool> F>
void StartCoroutine(platform::Routine&&, const char*, F&&) = delete;
/// Stops by the routine's derived key.
void StopCoroutine(const platform::Routine& routine);
/// Stops by `key`; the routine is not consulted.
void StopCoroutine(const platform::Routine& routine, std::string_view key);

} // namespace vantor::EnumeratorExtensions
