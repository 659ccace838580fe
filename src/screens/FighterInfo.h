#pragma once
// What the face-off screen shows of one fighter: its name, power and speed. The match builds it
// from the fighter's runtime data (name, power, speed).
#include <string>

namespace stompix {

struct FighterInfo {
    std::string Name;
    float Power = 0;
    float Speed = 0;
};

} // namespace stompix
