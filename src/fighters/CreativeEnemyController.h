#pragma once
// The enemy of staged showcase levels: falls to the first hit and deals only its weapon's damage.
#include "fighters/EnemyController.h"

namespace stompix {

class CreativeEnemyController : public EnemyController {
public:
    /// The base (from its fighter data), then health 0, power 10, speed 10 and creative factor 0.
    void InitializeData() override;
};

} // namespace stompix
