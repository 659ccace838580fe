#pragma once
// The fight level: wires the level to its match and reports its completion.
#include "fighters/FighterData.h"
#include "flow/LevelBehaviour.h"
#include "platform/scene/Object.h"

namespace platform {
class GameObject;
}

namespace stompix {

class CharacterController;
class MatchController;

class StompixLevelBehaviour : public LevelBehaviour {
public:
    /// Template set-up: the face-off stage dressing, hidden once the challenge is accepted.
    void SetFaceOffObject(platform::GameObject* stage);
    platform::GameObject* FaceOffObject() const { return _FaceOffObject.Get(); }
    /// Template set-up: what the level's enemies gain per repeat pass (RepeatPass()).
    void SetEnemyGrowth(const FighterGrowth& growth) { _enemyGrowth = growth; }
    MatchController* GetMatchController() const { return _matchController.Get(); }

    /// Grows the enemies by the repeat pass, finds the match, hides the joystick, runs the base (Started,
    /// sky, onInitialized), then initializes the match and listens to the challenge button and the match's
    /// end.
    void Initialize(Callback onInitialized) override;
    /// The base, stops listening, disposes the match, then kills every running tween.
    void Dispose() override;

    /// Hides the face-off stage 0.5 s later (real time).
    void OnChallengeButtonPressed();
    /// Completes the level with the match's result at once.
    void OnMatchEnded(bool success, CharacterController* characterController);
    /// Adds `amount` to the stored coin balance.
    void AddCoin(int amount);
    void RegisterEvents();
    void UnregisterEvents();
    /// Stops listening when destroyed without Dispose.
    void OnDestroy() override;

private:
    platform::Ref<platform::GameObject> _FaceOffObject;
    platform::Ref<MatchController> _matchController;
    FighterGrowth _enemyGrowth;
    bool _enemiesGrown = false;
    bool _registered = false;
};

} // namespace stompix
