/*
 * Keeps routines findable by a string key, so that a second start can be refused or can replace
 * the first. Keyed starts end in the StartCoroutine overload that takes the key first; it wraps
 * the routine in a VanCoroutine, listens for its end, starts it and registers it. An entry leaves
 * through StopCoroutine, through OnCoroutineFinished when the routine ends by itself, or through
 * ResetRegistry. The DoAfter helpers wrap an action in a small waiting routine and use the same
 * path, or go straight to CoroutineWorker when they have no key.
 */
#include "foundation/CoroutineController.h"

#include "foundation/CoroutineWorker.h"
#include "foundation/VanCoroutine.h"
#include "platform/time/Time.h"

namespace vantor {

platform::Event<VanCoroutine&> CoroutineController::CoroutineStarted;
platform::Event<VanCoroutine&, bool> CoroutineController::CoroutineFinished;
CoroutineController::Registry CoroutineController::Coroutines;
VanLog CoroutineController::Log("CoroutineController", DebugLevels::Warning);

void CoroutineController::StartCoroutine(platform::Routine&& routine, bool overrideIfExists,
                                         FinishCallback onFinished) {
    // The key has to be derived before the routine is moved into GuardedStart.
    std::string key = GenerateKey(routine);
    GuardedStart(std::move(routine), std::move(key), overrideIfExists, std::move(onFinished));
}

void CoroutineController::StartCoroutine(platform::Routine&& routine, std::string_view key,
                                         bool overrideIfExists, FinishCallback onFinished) {
    GuardedStart(std::move(routine), std::string(key), overrideIfExists, std::move(onFinished));
}

void CoroutineController::StartCoroutine(platform::Routine&& routine, const char* key, bool overrideIfExists,
                                         FinishCallback onFinished) {
    // Only a null pointer selects the derived key; "" is taken as an explicit key, the same one
    // that free routines share.
    std::string resolved = key ? std::string(key) : GenerateKey(routine);
    GuardedStart(std::move(routine), std::move(resolved), overrideIfExists, std::move(onFinished));
}

void CoroutineController::GuardedStart(platform::Routine&& routine, std::string key, bool overrideIfExists,
                                       FinishCallback onFinished) {
    if (Coroutines.contains(key)) {
        if (!overrideIfExists) {
            Log.Error("Coroutine ALREADY exists! Key: " + key +
                      "\nHint: You can override it or if you want multiple instances then give this "
                      "coroutine a key!");
            return;
        }
        Log.Info("Coroutine already exists! It will be OVERRIDEN! Key: " + key);
        StopCoroutine(key);
    }
    StartCoroutine(std::move(key), std::move(routine), std::move(onFinished));
}

void CoroutineController::StartCoroutine(std::string key, platform::Routine&& routine,
                                         FinishCallback onFinished) {
    // GuardedStart has normally freed the key by now; this check serves direct callers such as
    // DoAfterCondition, where the newcomer replaces the pending routine.
    if (Coroutines.contains(key)) {
        StopCoroutine(key);
    }
    Log.Debug("Coroutine will be started. Key: " + key);
    auto handle = std::make_shared<VanCoroutine>(key, std::move(routine), std::move(onFinished));
    handle->_registryToken = handle->Finished.Subscribe(
        [](VanCoroutine& h, bool isStopped) { OnCoroutineFinished(h, isStopped); });
    // Registering after Start relies on the first step waiting for the next frame: a finish raised
    // inside Start would find no entry, and the ended handle would then be registered.
    handle->Start();
    Coroutines[key] = handle;
    CoroutineStarted.Invoke(*handle);
}

void CoroutineController::StopCoroutine(const platform::Routine& routine) {
    // An empty routine derives the key "", so without this check it would stop whichever free
    // routine is registered there.
    if (!routine.Valid()) {
        return;
    }
    StopCoroutine(GenerateKey(routine));
}

void CoroutineController::StopCoroutine(std::string_view key) {
    auto it = Coroutines.find(key);
    if (it == Coroutines.end()) {
        Log.Error("Coroutine does NOT exist! Key: " + std::string(key));
        return;
    }
    // This copy keeps the handle alive past the erase, because the event below still passes it on.
    std::shared_ptr<VanCoroutine> handle = it->second;
    handle->Stop();
    Coroutines.erase(it);
    // Raised after the erase, so a subscriber already finds the key free and can start a new
    // routine under it.
    CoroutineFinished.Invoke(*handle, true);
    Log.Debug("Coroutine is STOPPED! Key: " + std::string(key));
}

bool CoroutineController::IsCoroutineRunning(const platform::Routine& routine) {
    return IsCoroutineRunning(GenerateKey(routine));
}

bool CoroutineController::IsCoroutineRunning(std::string_view key) {
    auto it = Coroutines.find(key);
    // Being registered is not enough, since a routine that ended by itself still holds its key
    // while its onFinished runs.
    return it != Coroutines.end() && it->second->Running();
}

std::string CoroutineController::GenerateKey(const platform::Routine& routine) {
    if (!routine.Valid()) {
        return {};
    }
    const std::string_view owner = routine.DefiningClass();
    if (owner.empty()) {
        return {};
    }
    // Overloads are different routines: a parameter list, where there is one, tells them apart.
    const std::string_view parameters = routine.Parameters();
    std::string key;
    // The 4 covers "<", "(", ")" and ">": "Spawner<Wave(int)>" takes 7 + 4 + 3 + 4 = 18
    // characters.
    key.reserve(owner.size() + routine.Name().size() + parameters.size() + 4);
    key.append(owner).append("<").append(routine.Name());
    if (!parameters.empty()) {
        key.append("(").append(parameters).append(")");
    }
    key.append(">");
    return key;
}

void CoroutineController::OnCoroutineFinished(VanCoroutine& handle, bool isStopped) {
    handle.Finished.Unsubscribe(handle._registryToken);
    if (isStopped) {
        return; // stopping released the key already
    }
    auto it = Coroutines.find(handle.Key);
    // Only this handle's own registration is released; a key taken over meanwhile stays.
    if (it == Coroutines.end() || it->second.get() != &handle) {
        Log.Error("Coroutine does NOT exist! Key: " + handle.Key);
        return;
    }
    // The registry may hold the last reference, so erasing without this copy could destroy the
    // handle before the event uses it.
    std::shared_ptr<VanCoroutine> keep = it->second;
    Coroutines.erase(it);
    CoroutineFinished.Invoke(*keep, false);
}

void CoroutineController::ResetStatics() {
    ResetRegistry();
    CoroutineStarted.Clear();
    CoroutineFinished.Clear();
}

void CoroutineController::ResetRegistry() {
    // Moved out first: destroying a routine's frame may call back into the runner.
    auto dying = std::move(Coroutines);
    // A moved-from map has an unspecified content, so it is emptied explicitly before callbacks
    // from the dying routines can look at it.
    Coroutines.clear();
    dying.clear();
}

void CoroutineController::DoAfterGivenTime(float time, Action action, std::optional<std::string> key,
                                           bool overrideIfExists, bool ignoreTimeScale) {
    platform::Routine routine =
        ignoreTimeScale ? WaitInRealtime(time, std::move(action)) : Wait(time, std::move(action));
    if (!key) {
        CoroutineWorker::Instance()->StartCoroutine(std::move(routine));
        return;
    }
    // With overrideIfExists false, a second call during the wait is dropped along with its action:
    // after a 3 second call, one made a second later with the same key never fires.
    GuardedStart(std::move(routine), std::move(*key), overrideIfExists, {});
}

void CoroutineController::DoAfterCondition(Predicate predicate, Action action,
                                           std::optional<std::string> key) {
    platform::Routine routine = WaitUntil(std::move(predicate), std::move(action));
    if (!key) {
        CoroutineWorker::Instance()->StartCoroutine(std::move(routine));
        return;
    }
    StartCoroutine(std::move(*key), std::move(routine), {});
}

void CoroutineController::DoAfterFixedUpdate(Action action, std::optional<std::string> key,
                                             bool ignoreTimeScale) {
    // Read once, so a later change of the physics step does not alter a wait already begun.
    const float step = platform::Time::FixedDeltaTime();
    platform::Routine routine =
        ignoreTimeScale ? WaitInRealtime(step, std::move(action)) : Wait(step, std::move(action));
    if (!key) {
        CoroutineWorker::Instance()->StartCoroutine(std::move(routine));
        return;
    }
    StartCoroutine(std::move(*key), std::move(routine), {});
}

// Predicate and action are taken by value because the routine's frame must own them while it is
// suspended; references could dangle by the time it resumes.
platform::Routine CoroutineController::WaitUntil(Predicate predicate, Action action) {
    // A named awaitable: g++ 12 destroys a temporary one twice when the routine is destroyed
    // while it waits (a stop, or the host going away).
    platform::WaitUntil condition{std::move(predicate)};
    co_await condition;
    if (action) {
        action();
    }
}

platform::Routine CoroutineController::Wait(float time, Action action) {
    // Scaled time stretches the wait: 2 seconds at a time scale of 0.5 last 4 real seconds.
    co_await platform::WaitForSeconds{time};
    if (action) {
        action();
    }
}

platform::Routine CoroutineController::WaitInRealtime(float time, Action action) {
    co_await platform::WaitForSecondsRealtime{time};
    // Calling an empty std::function would throw, so a missing action just makes this a plain
    // wait.
    if (action) {
        action();
    }
}

} // namespace vantor
