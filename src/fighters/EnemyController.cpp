/*
 * Drives the enemy's walk on top of the base fighter: the match start sets it moving, entering the
 * player's reach stops it, and leaving that reach starts it again. Attacking stays with the base
 * class.
 */
#include "fighters/EnemyController.h"

#include "bodies/BodyBehaviour.h"
#include "platform/physics/Rigidbody.h"

namespace stompix {

void EnemyController::Initialize(CharacterController* enemy) {
    CharacterController::Initialize(enemy);
}

void EnemyController::Dispose() {
    CharacterController::Dispose();
}

void EnemyController::MatchStarted() {
    // The base call releases the connector first, so the body is no longer held when the walk
    // starts.
    CharacterController::MatchStarted();
    if (BodyBehaviour* body = _body.Get()) {
        body->Move(platform::Vec2(WalkDirection, 0));
    }
}

void EnemyController::OnEnemyRangeEnter() {
    if (BodyBehaviour* body = _body.Get()) {
        body->Stop();
    }
}

void EnemyController::OnEnemyRangeExit() {
    if (BodyBehaviour* body = _body.Get()) {
        body->Move(platform::Vec2(WalkDirection, 0));
    }
}

void EnemyController::RegisterEvents() {
    CharacterController::RegisterEvents();
}

void EnemyController::UnregisterEvents() {
    CharacterController::UnregisterEvents();
}

} // namespace stompix
