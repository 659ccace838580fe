#pragma once
// The kinds of value a stored preference can hold.
#include <cstdint>

namespace platform {

/// Stored in the preferences file next to each value: the numbers are part of the file format.
enum class PrefKind : int32_t { Int = 1, Float = 2, String = 3, Long = 4, Bool = 5 };

/// "int", "float", "string", "long" or "bool".
const char* ToString(PrefKind kind);

} // namespace platform
