#pragma once
// Where the game loop meets the backend client and analytics. The app fills these in at start-up
// with the backend controller's readiness gate, the level-progress reports and the first-level
// analytics event; an entry left empty is skipped (the gate then opens at once), so the loop
// also runs on its own, headless and in tests.
#include "platform/scene/StaticState.h"

#include <functional>

namespace stompix {

struct GameLoopServices {
    /// The backend controller's readiness gate: runs the action now when ready, else once ready.
    static inline std::function<void(std::function<void()>)> DoAfterBackendInitialized;
    /// Backend level progress: a level step started, and stopped with 1 (won) or 0 (lost).
    static inline std::function<void()> StartProgress;
    static inline std::function<void(int status)> StopProgress;
    /// Analytics: the first level ever played has ended.
    static inline std::function<void()> ReportFirstLevelCompleted;

    /// Clears every entry (with the rest of the process-wide state).
    static void Reset() {
        DoAfterBackendInitialized = nullptr;
        StartProgress = nullptr;
        StopProgress = nullptr;
        ReportFirstLevelCompleted = nullptr;
    }

private:
    static inline const bool _staticReset = platform::StaticState::Register("GameLoopServices", &Reset);
};

} // namespace stompix
