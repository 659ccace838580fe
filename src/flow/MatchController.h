#pragma once
// One fight, from the face-off to the first death that decides it.
#include "platform/event/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"
#include "platform/scene/StaticState.h"

#include <vector>

namespace stompix {

class CameraController;
class CharacterController;
class EnemyController;
class PlayerController;

/// Inside the level, above one PlayerController and at least one EnemyController (the first
/// enemy is the player's opponent and the one the face-off shows). States: face-off
/// (Initialize) -> fighting (StartMatch) -> ended (CompleteMatch); never restarted.
class MatchController : public platform::Component {
public:
    /// The fight has started.
    static inline platform::Event<> Started;
    /// The fight is over: true when the player won, and the winner (the player, or else the
    /// first enemy). Raised once per match.
    static inline platform::Event<bool, CharacterController*> Ended;
    /// Clears the class's events (with the rest of the process-wide state).
    static void ResetStatics() {
        Started.Clear();
        Ended.Clear();
    }

    /// Scene set-up: the camera rig.
    void SetCameraController(CameraController* cameraController);
    CameraController* GetCameraController() const { return _cameraController.Get(); }

    /// Finds the fighters, initializes them against each other, opens the face-off screen and
    /// camera.
    void Initialize();
    /// The drag hint on a player's first levels, the joystick shown, then Started.
    void StartMatch();
    /// Once per match: hides the joystick and raises Ended; later calls do nothing.
    void CompleteMatch(bool success);
    /// Stops listening and disposes the player and every enemy.
    void Dispose();

    /// The face-off screen for the player and the first enemy, and a cut to the face-off camera.
    void OpenFaceOffPanel();
    /// Cut to the match camera, then StartMatch().
    void OnChallengeButtonPressed();
    void OnPlayerDied();
    /// Ends the match when every enemy is dead.
    void OnEnemyDied();
    /// A power or speed purchase on the face-off: the player's side shows the new values (the
    /// player's own handler, subscribed first, has already taken them).
    void OnPlayerUpgraded(int level);
    void RegisterEvents();
    void UnregisterEvents();

    PlayerController* Player() const { return _player.Get(); }
    const std::vector<platform::Ref<EnemyController>>& Enemies() const { return _enemies; }
    bool MatchEnded() const { return _matchEnded; }
    bool PlayerAtLeft() const { return _playerAtLeft; }
    bool IsInitialized() const { return _isInitialized; }

    /// Every frame: turns the camera rig to the player's side of the first enemy.
    void Update() override;
    /// Stops listening when destroyed without Dispose.
    void OnDestroy() override;

private:
    void CheckPositions();

    platform::Ref<CameraController> _cameraController;
    platform::Ref<PlayerController> _player;
    std::vector<platform::Ref<EnemyController>> _enemies;
    bool _matchEnded = false;
    bool _playerAtLeft = true;
    platform::Vec3 _leftRotate{0, 30, 0};
    platform::Vec3 _rightRotate{0, -30, 0};
    bool _isInitialized = false;
    bool _registered = false;
    static inline const bool _staticReset = platform::StaticState::Register("MatchController", &ResetStatics);
};

} // namespace stompix
