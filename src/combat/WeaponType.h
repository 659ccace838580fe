#pragma once
// The kinds of weapon a fighter can hold; stored as a 32-bit integer in content.
#include <cstdint>

namespace stompix {

enum class WeaponType : int32_t { None = 0, Bat = 1, Knife = 2, Sword = 3 };

} // namespace stompix
