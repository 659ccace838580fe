#pragma once
// The keyed routine runner. Every routine it starts runs on one hidden host (CoroutineWorker)
// that lives for the whole run, so routines outlive the objects that started them. Keyed starts
// register the routine's handle under a string key, so it can be found, queried and stopped, and
// a second routine with the same key is refused or replaces the first. Without an explicit key
// the key is derived from the routine itself ("Spawner<Wave(int)>" for Spawner::Wave(int)), so by
// default one instance of each routine runs at a time. Main thread only.
//
// A keyed routine's first step runs on the frame after its start. Stopping a key releases it at
// once; the routine is not stepped again, nor is a routine it awaits (co_await Other()) at any
// depth, and the starter's onFinished(true) runs the next time the host resumes the routine's
// wrapper (after whatever it was waiting for). A routine that ends
// by itself calls onFinished(false) while its key is still registered (no longer running) and
// releases the key right after.
//
// Its lines go through Log (component "CoroutineController", threshold Warning), so only its
// error lines can be written, and only while VanLog::IsDebugModeOn.
#include "foundation/VanLog.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"
#include "platform/scene/StaticState.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vantor {

class VanCoroutine;

class CoroutineController {
public:
    using FinishCallback = std::function<void(bool isStopped)>;
    using Action = std::function<void()>;
    using Predicate = std::function<bool()>;

    CoroutineController() = delete;

    /// Guarded start under the routine's derived key (GenerateKey).
    static void StartCoroutine(platform::Routine&& routine, bool overrideIfExists = false,
                               FinishCallback onFinished = {});
    /// Guarded keyed start. When `key` is registered: without `overrideIfExists` the error line
    /// "Coroutine ALREADY exists! Key: <key>\nHint: ..." is written and nothing starts (its
    /// onFinished never runs); with it the registered routine is stopped first.
    static void StartCoroutine(platform::Routine&& routine, std::string_view key,
                               bool overrideIfExists = false, FinishCallback onFinished = {});
    /// As above; a null `key` means the derived key (this overload also keeps a string literal
    /// from being read as the bool of the first form).
    static void StartCoroutine(platform::Routine&& routine, const char* key, bool overrideIfExists = false,
                               FinishCallback onFinished = {});
    /// Direct keyed start, without the duplicate check of the guarded start. The runner's callers
    /// never pass a registered key; if one is passed anyway, the routine registered under it is
    /// stopped first, so one key never holds two running routines.
    static void StartCoroutine(std::string key, platform::Routine&& routine, FinishCallback onFinished = {});

    /// A callback where the override flag belongs would silently read as `true`: refused.
    template <std::invocable<bool> F>
    static void StartCoroutine(platform::Routine&&, F&&) = delete;
    template <std::invocable<bool> F>
    static void StartCoroutine(platform::Routine&&, std::string_view, F&&) = delete;
    template <std::invocable<bool> F>
    static void StartCoroutine(platform::Routine&&, const char*, F&&) = delete;

    /// Stops by the routine's derived key; nothing for an empty routine.
    static void StopCoroutine(const platform::Routine& routine);
    /// Stops the routine registered under `key`; for an unknown key the error line
    /// "Coroutine does NOT exist! Key: <key>" and nothing else.
    static void StopCoroutine(std::string_view key);

    /// Whether the routine's derived key is registered and its routine running.
    static bool IsCoroutineRunning(const platform::Routine& routine);
    /// Whether `key` is registered and its routine running.
    static bool IsCoroutineRunning(std::string_view key);

    /// The derived key: the simple name of the class defining the routine followed by the
    /// routine's name in angle brackets, with its parameter list when it takes any, so that
    /// overloads differ ("Spawner<Other>", "Spawner<Wave(int, float)>"); "" for an empty routine
    /// or one that no class defines (every free routine shares the empty key).
    static std::string GenerateKey(const platform::Routine& routine);

    /// Runs `action` after `time` seconds, of real time unless `ignoreTimeScale` is false. Without
    /// a key it runs unregistered and starts at once; with one it goes through the guarded start.
    static void DoAfterGivenTime(float time, Action action, std::optional<std::string> key = std::nullopt,
                                 bool overrideIfExists = false, bool ignoreTimeScale = true);
    /// Runs `action` in the first frame in which `predicate` holds (checked from the next frame on).
    /// Without a key it runs unregistered; with one it goes through the direct keyed start.
    static void DoAfterCondition(Predicate predicate, Action action,
                                 std::optional<std::string> key = std::nullopt);
    /// Runs `action` after one physics step (the step length read now), of real time unless
    /// `ignoreTimeScale` is false. Keyed through the direct keyed start.
    static void DoAfterFixedUpdate(Action action, std::optional<std::string> key = std::nullopt,
                                   bool ignoreTimeScale = true);

    /// A routine that waits until `predicate` holds, then runs `action` (when not empty).
    static platform::Routine WaitUntil(Predicate predicate, Action action);
    /// A routine that waits `time` seconds of scaled game time, then runs `action`.
    static platform::Routine Wait(float time, Action action);
    /// A routine that waits `time` seconds of real time, then runs `action`.
    static platform::Routine WaitInRealtime(float time, Action action);

    /// Raised after a keyed routine has been started and registered.
    static platform::Event<VanCoroutine&> CoroutineStarted;
    /// Raised when a keyed routine leaves the registry, with whether it was stopped.
    static platform::Event<VanCoroutine&, bool> CoroutineFinished;
    /// String hashing that also takes string views, so lookups by key build no string.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    using Registry = std::unordered_map<std::string, std::shared_ptr<VanCoroutine>, KeyHash, std::equal_to<>>;

    /// The keyed routines now registered.
    static Registry Coroutines;
    static VanLog Log;

    /// Forgets every registration and every subscriber of the two events (with the rest of the
    /// process-wide state).
    static void ResetStatics();

private:
    friend class CoroutineWorker;
    static void GuardedStart(platform::Routine&& routine, std::string key, bool overrideIfExists,
                             FinishCallback onFinished);
    static void OnCoroutineFinished(VanCoroutine& handle, bool isStopped);
    /// Forgets every registration (the host that ran them is gone).
    static void ResetRegistry();

    static inline const bool _staticReset =
        platform::StaticState::Register("CoroutineController", &ResetStatics);
};

} // namespace vantor
