/*
 * Connects a fight level to the match inside it. Initialize prepares the enemies, runs the base
 * set-up and starts the match; the match's Ended event then completes the level. Dispose undoes
 * this and finally kills the running tweens.
 */
#include "flow/StompixLevelBehaviour.h"

#include "data/player/PlayerData.h"
#include "fighters/EnemyController.h"
#include "fighters/InputController.h"
#include "flow/MatchController.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "screens/FaceOffPanel.h"

#include <memory>
#include <utility>

namespace stompix {

void StompixLevelBehaviour::SetFaceOffObject(platform::GameObject* stage) {
    _FaceOffObject = stage;
}

void StompixLevelBehaviour::Initialize(Callback onInitialized) {
    // Growth applies only on a repeat pass, and _enemiesGrown keeps another Initialize from
    // growing the already grown data again.
    if (!_enemiesGrown && RepeatPass() > 0 && !_enemyGrowth.IsNone()) {
        // Before the match reads the fighters' data into their stats and the face-off shows them.
        for (EnemyController* enemy : gameObject().GetComponentsInChildren<EnemyController>(true)) {
            if (const std::shared_ptr<const FighterData>& data = enemy->GetFighterData()) {
                // The data is shared and const, so the enemy gets a grown copy and other holders
                // of the original see no change.
                enemy->SetFighterData(
                    std::make_shared<const FighterData>(data->Grown(_enemyGrowth, RepeatPass())));
            }
        }
        _enemiesGrown = true;
    }
    _matchController = gameObject().GetComponentInChildren<MatchController>(true);
    if (InputController* input = InputController::Instance()) {
        input->ToggleJoystick(false);
    }
    // The base runs first, so its onInitialized callback fires before the match has set up its
    // fighters or opened the face-off.
    LevelBehaviour::Initialize(std::move(onInitialized));
    if (MatchController* match = _matchController.Get()) {
        match->Initialize();
    }
    RegisterEvents();
}

void StompixLevelBehaviour::Dispose() {
    LevelBehaviour::Dispose();
    UnregisterEvents();
    if (MatchController* match = _matchController.Get()) {
        match->Dispose();
    }
    platform::TweenManager::KillAll(false);
}

void StompixLevelBehaviour::OnChallengeButtonPressed() {
    // The delayed call captures a Ref to the stage rather than this level, so it stays valid if
    // either is destroyed within the half second.
    platform::Ref<platform::GameObject> stage = _FaceOffObject;
    platform::TweenManager::DelayedCall(
        0.5f,
        [stage] {
            if (platform::GameObject* object = stage.Get()) {
                object->SetActive(false);
            }
        },
        true);
}

void StompixLevelBehaviour::OnMatchEnded(bool success, CharacterController* /*characterController*/) {
    Complete(success, 0);
}

void StompixLevelBehaviour::AddCoin(int amount) {
    PlayerData::Instance().AddCurrency(amount);
}

void StompixLevelBehaviour::OnDestroy() {
    UnregisterEvents();
}

void StompixLevelBehaviour::RegisterEvents() {
    FaceOffPanel::ChallengeButtonPressed.Subscribe(this, &StompixLevelBehaviour::OnChallengeButtonPressed);
    MatchController::Ended.Subscribe(this, &StompixLevelBehaviour::OnMatchEnded);
    _registered = true;
}

void StompixLevelBehaviour::UnregisterEvents() {
    // Makes the call from OnDestroy harmless after Dispose has already unsubscribed.
    if (!_registered) {
        return;
    }
    FaceOffPanel::ChallengeButtonPressed.Unsubscribe(this, &StompixLevelBehaviour::OnChallengeButtonPressed);
    MatchController::Ended.Unsubscribe(this, &StompixLevelBehaviour::OnMatchEnded);
    _registered = false;
}

} // namespace stompix
