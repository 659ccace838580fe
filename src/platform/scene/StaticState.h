#pragma once
// Process-wide state: the static members, singletons and bindings that outlive one engine (the
// navigation's managers, the backend client's status, the screens' bindings, the record's table,
// the outside services' stand-ins...). Each owner of such state registers one function that puts
// it back as the program started (clears its events and bindings, forgets its objects, restores
// its defaults), beside the state it resets:
//
//     static void Reset();
//     static inline const bool _staticReset = platform::StaticState::Register("Nav", &Reset);
//
// ResetAll runs every registered function, so that a game started after another in the same
// process starts from the same state as the first; the game session runs it when it starts and
// when it ends, and no caller has to know the owners one by one. Registration happens during
// static initialisation, so its order is not ours to choose: each reset touches only its own
// owner's state and relies on no other having run. Not reset here: what a process sets up once
// for itself (the log's sinks and file, the data folder, the service records' file) and counters
// that caches compare against, which must never run backwards.
#include <string>
#include <vector>

namespace platform {

class StaticState {
public:
    using ResetFunction = void (*)();

    StaticState() = delete;

    /// Adds `reset` under `owner` (a name for Owners). Returns true, so that a registration can
    /// initialise a static constant. The same function registered twice is kept once.
    static bool Register(const char* owner, ResetFunction reset);

    /// Runs every registered reset, in the order they were registered. Main thread, between
    /// frames, with no engine running a frame (a session runs it after its engine's shutdown).
    static void ResetAll();

    /// The owners registered so far, in registration order.
    static std::vector<std::string> Owners();
};

} // namespace platform
