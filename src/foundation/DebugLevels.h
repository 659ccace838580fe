#pragma once
// Severity levels of the levelled logger, lowest first. A logger writes a message when the
// message's level is at least the logger's threshold.
#include <cstdint>

namespace vantor {

enum class DebugLevels : int32_t {
    None = 0, // as a threshold: every kind of message passes
    Debug = 5,
    Info = 10,
    Warning = 20,
    Exception = 30,
    Error = 40,
    Special = 50, // as a threshold: nothing passes
};

} // namespace vantor
