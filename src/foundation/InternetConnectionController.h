#pragma once
// Watches the platform's network reachability once per second of real time and runs queued
// actions as soon as a connection is available. Reachability means the device has a network
// route, not that any server answers. Main thread only; events are raised synchronously from
// the polling routine (or from Initialize).
#include "foundation/VanLog.h"
#include "platform/device/NetworkReachability.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"
#include "platform/scene/StaticState.h"

#include <functional>

namespace vantor {

class InternetConnectionController {
public:
    InternetConnectionController() = delete;

    /// Raised with the new value whenever HasConnection changes.
    static platform::Event<bool> StatusChanged;
    /// Raised when the reachability kind changes, with the value HasConnection had before the
    /// change (so a switch between Wi-Fi and mobile data reports true and raises no StatusChanged).
    static platform::Event<bool> ConnectionSourceChanged;

    /// Whether the last poll saw a network route; false until Initialize.
    static bool HasConnection() { return _hasConnection; }
    /// Stores `value` and raises StatusChanged when it differs; otherwise nothing.
    static void SetHasConnection(bool value);
    /// Stores `value` when it differs, raises ConnectionSourceChanged with the previous
    /// HasConnection, then sets HasConnection to whether `value` is one of the reachable kinds.
    static void SetInternetReachability(platform::NetworkReachability value);

    /// Only the first call acts (until Reset): reads the reachability at once and starts the
    /// polling routine through the keyed routine runner (a first re-check on the next frame,
    /// then every second of real time, unaffected by slow motion). Requires a running engine.
    static void Initialize();
    static bool IsInitialized() { return _isInitialized; }
    /// The polling routine: forever, read the reachability, then wait one second of real time.
    static platform::Routine CheckInternetConnectionRoutine();

    /// Runs `action` at once when HasConnection; otherwise once, on the first later report of a
    /// connection (queued actions run in the order they were queued).
    static void DoAfterConnectionAvailable(std::function<void()> action);

    /// Forgets the state and every subscriber, as at process start (a new engine in tests and
    /// tools); the next Initialize polls again.
    static void Reset();

    static VanLog Log;

private:
    static inline bool _hasConnection = false;
    static inline platform::NetworkReachability _internetReachability =
        platform::NetworkReachability::NotReachable;
    static inline bool _isInitialized = false;

    static inline const bool _staticReset =
        platform::StaticState::Register("InternetConnectionController", &Reset);
};

} // namespace vantor
