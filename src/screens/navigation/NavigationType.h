#pragma once
// Where a popup joins the waiting list.
#include <cstdint>

namespace vantor {

enum class NavigationType : uint8_t {
    /// Waits behind everything already waiting.
    Queue = 0,
    /// Goes in front of everything waiting.
    Stack = 1,
};

/// The text of a navigation type ("Queue", "Stack").
const char* ToString(NavigationType type);

} // namespace vantor
