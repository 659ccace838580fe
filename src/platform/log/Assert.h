#pragma once
// The engine's invariant check, on in every build. A failing check is a programming error inside
// the engine (a state its own code must never reach), never bad input or a misuse by game code:
// those are logged and skipped where they happen. The check writes where it failed and why to the
// engine log (and to stderr, even when the log keeps stderr quiet), then aborts.
//
//     STOMPIX_ASSERT(engine, "PhysicsWorld: no engine is running");
//
// `condition` is evaluated exactly once; `message` only when it fails.
#include <string_view>

namespace platform::detail {

/// Logs "assertion failed at FILE:LINE: MESSAGE (CONDITION)" and aborts.
[[noreturn]] void AssertFailed(const char* file, int line, const char* condition, std::string_view message);

} // namespace platform::detail

#define STOMPIX_ASSERT(condition, message)                                                                   \
    ((condition) ? static_cast<void>(0)                                                                      \
                 : ::platform::detail::AssertFailed(__FILE__, __LINE__, #condition, (message)))
