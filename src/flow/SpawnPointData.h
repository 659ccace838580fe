#pragma once
// A spot in the arena where weapon pickups appear.
#include "platform/scene/Component.h"

namespace stompix {

class SpawnPointData : public platform::Component {
public:
    /// True while a pickup spawned here has not been taken.
    bool HasItem = false;
};

} // namespace stompix
