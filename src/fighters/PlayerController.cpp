/*
 * Feeds the joystick and the stored upgrade levels into the fighter. The joystick is picked up at
 * initialization and read every update, which steers the body and leaves a moving flag that
 * decides whether a target coming into reach starts an attack. Upgrade events write power or speed
 * again from the record, and hits on the body are passed on as OnTakeDamage.
 */
#include "fighters/PlayerController.h"

#include "bodies/BodyBehaviour.h"
#include "data/GameConfig.h"
#include "data/player/PlayerData.h"
#include "fighters/InputController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Joystick.h"
#include "screens/UpgradeController.h"

#include <algorithm>

namespace stompix {

int PlayerController::GetPower() {
    // A stored level outside the upgrade's range (a hand-edited record) counts as the nearest level.
    return 5 * std::clamp(PlayerData::Instance().PowerUpgradeLevel(), 1, GameConfig::MaxPowerUpgradeLevel) +
           5;
}

// Clamped like the power: level 3 gives 5 x 3 + 5 = 20, and a stored 0 counts as level 1 and gives
// 10.
int PlayerController::GetSpeed() {
    return 5 * std::clamp(PlayerData::Instance().SpeedUpgradeLevel(), 1, GameConfig::MaxSpeedUpgradeLevel) +
           5;
}

void PlayerController::Initialize(CharacterController* enemy) {
    CharacterController::Initialize(enemy);
    if (InputController* input = InputController::Instance()) {
        _joystick = input->Joystick();
    }
}

void PlayerController::Dispose() {
    CharacterController::Dispose();
}

void PlayerController::InitializeData() {
    CharacterController::InitializeData();
    // _charData is used unchecked from here on, so it must exist once the base call returns.
    _charData->SetHealth(CharData::DefaultHealth);
    _charData->SetPower(GetPower());
    _charData->SetSpeed(GetSpeed());
}

void PlayerController::OnUpdate() {
    const platform::Joystick* joystick = _joystick.Get();
    const float h = joystick ? joystick->Horizontal() : 0.0f;
    const float v = joystick ? joystick->Vertical() : 0.0f;
    // Set before the body check, so the flag stays current without a body. Only h counts: a stick
    // pushed straight up still moves the body but leaves this false.
    _isMoving = h != 0;
    BodyBehaviour* body = _body.Get();
    if (!body) {
        return;
    }
    const platform::Transform* root = body->Root();
    // A missing root or a forward x of exactly 0 gives -1. With h = 0.5 and the root facing
    // negative x, the body gets -0.5.
    const float s = (root && root->Forward().x > 0) ? 1.0f : -1.0f;
    body->Move(platform::Vec2(s * h, v));
}

void PlayerController::OnTargetInRange() {
    if (IsAlive() && _isMoving) {
        _body->ToggleAttacking(true);
    }
}

void PlayerController::RegisterEvents() {
    CharacterController::RegisterEvents();
    UpgradeController::PowerUpgraded.Subscribe(this, &PlayerController::OnPowerUpgrade);
    UpgradeController::SpeedUpgraded.Subscribe(this, &PlayerController::OnSpeedUpgrade);
    if (BodyBehaviour* body = _body.Get()) {
        body->Hit.Subscribe(this, &PlayerController::TakeHit);
        // Remembers which body was subscribed, so that UnregisterEvents reaches that one even if
        // _body has changed since.
        _hitBody = body;
    }
    _playerSubscribed = true;
}

void PlayerController::UnregisterEvents() {
    CharacterController::UnregisterEvents();
    // A repeated call, or one without a registration before it, ends here after the base part.
    if (!_playerSubscribed) {
        return;
    }
    UpgradeController::PowerUpgraded.Unsubscribe(this, &PlayerController::OnPowerUpgrade);
    UpgradeController::SpeedUpgraded.Unsubscribe(this, &PlayerController::OnSpeedUpgrade);
    if (BodyBehaviour* body = _hitBody.Get()) {
        body->Hit.Unsubscribe(this, &PlayerController::TakeHit);
    }
    _hitBody.Reset();
    _playerSubscribed = false;
}

// The level is read again from the record, so the record must already hold the new level when the
// event is raised.
void PlayerController::OnPowerUpgrade(int /*amount*/) {
    if (_charData) {
        _charData->SetPower(GetPower());
    }
}

void PlayerController::OnSpeedUpgrade(int /*amount*/) {
    if (_charData) {
        _charData->SetSpeed(GetSpeed());
    }
}

void PlayerController::TakeHit(const HitData& /*hitData*/) {
    OnTakeDamage.Invoke();
}

} // namespace stompix
