#pragma once
// A simple fighting AI: walk towards the player, stop within the player's reach, attack when
// the player is within its own.
#include "fighters/CharacterController.h"

namespace stompix {

class EnemyController : public CharacterController {
public:
    /// The arena direction of the enemy's walk: left, at 0.8 of full speed.
    static constexpr float WalkDirection = -0.8f;

    void Initialize(CharacterController* enemy) override;
    void Dispose() override;
    /// The base, then starts walking.
    void MatchStarted() override;
    /// Stops walking: the enemy is within the player's reach.
    void OnEnemyRangeEnter() override;
    /// Walks again.
    void OnEnemyRangeExit() override;
    void RegisterEvents() override;
    void UnregisterEvents() override;
};

} // namespace stompix
