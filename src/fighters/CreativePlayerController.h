#pragma once
// The player of staged showcase levels: maxed out.
#include "fighters/PlayerController.h"

namespace stompix {

class CreativePlayerController : public PlayerController {
public:
    /// The player's data, then health 200, power 100, speed 100.
    void InitializeData() override;
};

} // namespace stompix
