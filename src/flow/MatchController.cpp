/*
 * Carries one fight from the face-off to its result by reacting to events. Initialize gathers the
 * fighters below this object, binds them to each other, subscribes and opens the face-off; the
 * challenge button then leads to StartMatch. Death events lead to CompleteMatch, which lets only
 * the first result through and raises Ended. Meanwhile Update turns the camera whenever the player
 * changes sides with the first enemy. Fighters and camera are held as Refs, so each use fetches
 * the pointer again and checks it for null.
 */
#include "flow/MatchController.h"

#include "bodies/BodyBehaviour.h"
#include "data/player/PlayerData.h"
#include "fighters/EnemyController.h"
#include "fighters/InputController.h"
#include "fighters/PlayerController.h"
#include "flow/CameraController.h"
#include "flow/TutorialController.h"
#include "flow/TutorialType.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "screens/FaceOffPanel.h"
#include "screens/UpgradeController.h"

namespace stompix {

namespace {

// Reads the fighter's data at the moment of the call, so the result is a snapshot that must be
// sent again after an upgrade. A null fighter, or one without data, gives a default FighterInfo.
FighterInfo InfoOf(const CharacterController* fighter) {
    FighterInfo info;
    if (fighter && fighter->Data()) {
        info.Name = fighter->Data()->Name;
        info.Power = static_cast<float>(fighter->Data()->Power());
        info.Speed = static_cast<float>(fighter->Data()->Speed());
    }
    return info;
}

void ToggleJoystick(bool on) {
    if (InputController* input = InputController::Instance()) {
        input->ToggleJoystick(on);
    }
}

} // namespace

void MatchController::SetCameraController(CameraController* cameraController) {
    _cameraController = cameraController;
}

void MatchController::Initialize() {
    _leftRotate = platform::Vec3(0, 30, 0);
    _rightRotate = platform::Vec3(0, -30, 0);
    ToggleJoystick(false);
    _player = gameObject().GetComponentInChildren<PlayerController>(true);
    _enemies.clear();
    for (EnemyController* enemy : gameObject().GetComponentsInChildren<EnemyController>(true)) {
        _enemies.emplace_back(enemy);
    }
    PlayerController* player = _player.Get();
    // Only the first enemy becomes the player's opponent, while every enemy is set against the
    // player. Without enemies the player is initialized with nullptr.
    EnemyController* first = _enemies.empty() ? nullptr : _enemies.front().Get();
    if (player) {
        player->Initialize(first);
    }
    for (const auto& enemy : _enemies) {
        if (EnemyController* e = enemy.Get()) {
            e->Initialize(player);
        }
    }
    // Subscribing after the fighters are initialized keeps OnPlayerUpgraded behind the player's
    // own upgrade handler, so it reads values that already include the purchase.
    RegisterEvents();
    OpenFaceOffPanel();
    _isInitialized = true;
}

void MatchController::OpenFaceOffPanel() {
    EnemyController* first = _enemies.empty() ? nullptr : _enemies.front().Get();
    FaceOffPanel::Open(InfoOf(_player.Get()), InfoOf(first));
    if (CameraController* cameras = _cameraController.Get()) {
        cameras->ChangeCamera(cameras->FaceOffCam(), true);
    }
}

// The level argument is not needed, because the whole player side is read again from the fighter's
// data.
void MatchController::OnPlayerUpgraded(int /*level*/) {
    FaceOffPanel::SetPlayer(InfoOf(_player.Get()));
}

void MatchController::OnChallengeButtonPressed() {
    if (CameraController* cameras = _cameraController.Get()) {
        cameras->ChangeCamera(cameras->MatchCam(), true);
    }
    StartMatch();
}

void MatchController::StartMatch() {
    // The hint appears in every match until the first level has been completed, not just in the
    // first attempt.
    if (!PlayerData::Instance().FirstLevelCompleted()) {
        if (TutorialController* tutorials = TutorialController::Instance()) {
            tutorials->Play(TutorialType::Drag, {}, "Use joystick to attack", 1.0f, 100.0f);
        }
        platform::TweenManager::DelayedCall(
            3.0f,
            [] {
                // The controller is looked up again because it may be gone after the 3 seconds.
                // The callback captures nothing, so it does not depend on this match still
                // existing.
                if (TutorialController* tutorials = TutorialController::Instance()) {
                    tutorials->StopActiveTutorial();
                }
            },
            true);
    }
    ToggleJoystick(true);
    Started.Invoke();
}

void MatchController::CompleteMatch(bool success) {
    // The first death decides: if the player and the last enemy both die, the second event stops
    // here.
    if (_matchEnded) {
        return;
    }
    ToggleJoystick(false);
    // Set before Ended is raised, so a death caused by one of its listeners cannot end the match a
    // second time.
    _matchEnded = true;
    // Stays nullptr when the winning fighter no longer exists or there are no enemies, so
    // listeners of Ended must accept a null winner.
    CharacterController* winner = nullptr;
    if (success) {
        winner = _player.Get();
    } else if (!_enemies.empty()) {
        winner = _enemies.front().Get();
    }
    Ended.Invoke(success, winner);
}

void MatchController::OnPlayerDied() {
    CompleteMatch(false);
}

void MatchController::OnEnemyDied() {
    // With two enemies, the first death finds the other still alive and returns; the second finds
    // none and the player wins. An enemy whose Ref is empty counts as dead.
    for (const auto& enemy : _enemies) {
        const EnemyController* e = enemy.Get();
        if (e && e->IsAlive()) {
            return;
        }
    }
    CompleteMatch(true);
}

void MatchController::RegisterEvents() {
    if (PlayerController* player = _player.Get()) {
        player->Died.Subscribe(this, &MatchController::OnPlayerDied);
    }
    for (const auto& enemy : _enemies) {
        if (EnemyController* e = enemy.Get()) {
            e->Died.Subscribe(this, &MatchController::OnEnemyDied);
        }
    }
    FaceOffPanel::ChallengeButtonPressed.Subscribe(this, &MatchController::OnChallengeButtonPressed);
    UpgradeController::PowerUpgraded.Subscribe(this, &MatchController::OnPlayerUpgraded);
    UpgradeController::SpeedUpgraded.Subscribe(this, &MatchController::OnPlayerUpgraded);
    _registered = true;
}

void MatchController::UnregisterEvents() {
    // Dispose and OnDestroy both come through here, so the second call must do nothing.
    if (!_registered) {
        return;
    }
    if (PlayerController* player = _player.Get()) {
        player->Died.Unsubscribe(this, &MatchController::OnPlayerDied);
    }
    for (const auto& enemy : _enemies) {
        if (EnemyController* e = enemy.Get()) {
            e->Died.Unsubscribe(this, &MatchController::OnEnemyDied);
        }
    }
    FaceOffPanel::ChallengeButtonPressed.Unsubscribe(this, &MatchController::OnChallengeButtonPressed);
    UpgradeController::PowerUpgraded.Unsubscribe(this, &MatchController::OnPlayerUpgraded);
    UpgradeController::SpeedUpgraded.Unsubscribe(this, &MatchController::OnPlayerUpgraded);
    _registered = false;
}

void MatchController::Dispose() {
    // Listening stops before the fighters are disposed, so nothing they raise while shutting down
    // can complete the match.
    UnregisterEvents();
    if (PlayerController* player = _player.Get()) {
        player->Dispose();
    }
    for (const auto& enemy : _enemies) {
        if (EnemyController* e = enemy.Get()) {
            e->Dispose();
        }
    }
}

void MatchController::OnDestroy() {
    UnregisterEvents();
}

void MatchController::Update() {
    if (_isInitialized) {
        CheckPositions();
    }
}

// Turns the camera only when the side changes, not on every frame. With the enemy at x = 3, a
// player moving from 1 to 4 causes one turn to _rightRotate; later frames do nothing until the
// player's x is below 3 again. Equal x counts as the right side. As _playerAtLeft starts true, a
// player who begins on the left causes no turn.
void MatchController::CheckPositions() {
    PlayerController* player = _player.Get();
    EnemyController* enemy = _enemies.empty() ? nullptr : _enemies.front().Get();
    if (!player || !enemy || !player->IsAlive() || !enemy->IsAlive()) {
        return;
    }
    const platform::Transform* playerRoot = player->Body() ? player->Body()->Root() : nullptr;
    const platform::Transform* enemyRoot = enemy->Body() ? enemy->Body()->Root() : nullptr;
    if (!playerRoot || !enemyRoot) {
        return;
    }
    CameraController* cameras = _cameraController.Get();
    if (playerRoot->Position().x < enemyRoot->Position().x) {
        if (!_playerAtLeft) {
            if (cameras) {
                cameras->RotateCam(_leftRotate);
            }
            _playerAtLeft = true;
        }
    } else if (_playerAtLeft) {
        if (cameras) {
            cameras->RotateCam(_rightRotate);
        }
        _playerAtLeft = false;
    }
}

} // namespace stompix
