#pragma once
// A screen edge, carried for views that slide in; the framework itself does not read it.
#include <cstdint>

namespace vantor {

enum class LocationType : uint8_t { Bottom = 0, Left = 1, Top = 2, Right = 3 };

} // namespace vantor
