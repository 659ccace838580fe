/*
 * Turns the stored player level into a level instance and carries it through to the game-over
 * screen. Initialize ends in StartGame, which begins listening for completion; a completion stops
 * the listening and launches a routine that waits, rolls the reward and opens the screen, whose
 * callback raises GameEnded. Dispose is not part of that chain and has to be called separately.
 */
#include "flow/InGameController.h"

#include "data/GameConfig.h"
#include "data/player/PlayerData.h"
#include "flow/LevelBehaviour.h"
#include "flow/TutorialController.h"
#include "foundation/CoroutineController.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Random.h"
#include "screens/GameContentTypes.h"
#include "screens/GameOverPanelParams.h"
#include "screens/navigation/Nav.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace stompix {

void InGameController::OnAwake() {}

void InGameController::OnDestroy() {
    UnRegisterEvents();
}

std::string InGameController::GetLevelToLoad(int playerLevel) const {
    if (_levelList.empty()) {
        return {};
    }
    const int count = static_cast<int>(_levelList.size());
    // Clamping keeps count - repeatFrom at 1 or more, so the remainder below never divides by
    // zero.
    const int repeatFrom = std::clamp(_repeatFrom, 0, count - 1);
    int index = playerLevel - 1;
    // With 5 names and repeatFrom 2, level 6 (index 5) gives 2 + 3 % 3 = 2 and level 7 gives 2 + 4
    // % 3 = 3.
    if (index >= count) {
        // Past the end the content's repeated part comes round again.
        index = repeatFrom + (index - repeatFrom) % (count - repeatFrom);
    }
    // The remainder keeps the dividend's sign; the player level is never below 1.
    index %= count;
    return std::string(LevelPathPrefix) + _levelList[static_cast<size_t>(index < 0 ? index + count : index)];
}

int InGameController::GetRepeatPass(int playerLevel) const {
    const int count = static_cast<int>(_levelList.size());
    const int index = playerLevel - 1;
    if (count == 0 || index < count) {
        return 0;
    }
    const int repeatFrom = std::clamp(_repeatFrom, 0, count - 1);
    // With 5 names and repeatFrom 2, levels 6 to 8 are pass 1 and level 9 is 1 + 3 / 3 = 2.
    return 1 + (index - count) / (count - repeatFrom);
}

void InGameController::Initialize(Callback callback) {
    const int playerLevel = PlayerData::Instance().PlayerLevel();
    const std::string path = GetLevelToLoad(playerLevel);
    platform::Engine* engine = platform::Engine::Current();
    platform::GameObject* instance =
        (engine && !path.empty()) ? engine->GetTemplates().Instantiate(path, nullptr) : nullptr;
    LevelBehaviour* level = instance ? instance->GetComponent<LevelBehaviour>() : nullptr;
    // On failure the callback is not run and _currentLevel stays as it was. An instance without a
    // LevelBehaviour is destroyed, so it does not linger in the scene.
    if (!level) {
        platform::Log::Error("No level to load for player level " +
                             std::to_string(PlayerData::Instance().PlayerLevel()) + " (\"" + path + "\").");
        if (instance) {
            platform::GameObject::Destroy(instance);
        }
        return;
    }
    // Stored before the level initializes, so code that runs during initialization already finds
    // it through CurrentLevel().
    _currentLevel = level;
    level->SetRepeatPass(GetRepeatPass(playerLevel));
    // The level may finish after this controller is gone, so the lambda holds a Ref instead of
    // `this`. The panel change and the callback still run in that case; only StartGame is skipped.
    platform::Ref<InGameController> self(this);
    level->Initialize([self, callback = std::move(callback)] {
        if (vantor::PanelManager* panels = vantor::Nav::Panel()) {
            panels->ChangePanel(GameContentTypes::InGamePanel);
        }
        if (InGameController* controller = self.Get()) {
            controller->StartGame();
        }
        if (callback) {
            callback();
        }
    });
}

void InGameController::RegisterEvents() {
    // The flag prevents a double subscription, which would run the end of the level twice.
    if (!_completedSubscribed) {
        LevelBehaviour::Completed.Subscribe(this, &InGameController::OnLevelCompleted);
        _completedSubscribed = true;
    }
}

void InGameController::UnRegisterEvents() {
    if (_completedSubscribed) {
        LevelBehaviour::Completed.Unsubscribe(this, &InGameController::OnLevelCompleted);
        _completedSubscribed = false;
    }
}

void InGameController::StartGame() {
    // Listening starts first, so a completion raised while GameStarted is being handled is not
    // missed.
    RegisterEvents();
    GameStarted.Invoke();
}

void InGameController::OnLevelCompleted(bool isSuccess) {
    EndGame(isSuccess);
    if (TutorialController* tutorials = TutorialController::Instance()) {
        tutorials->StopActiveTutorial();
    }
}

void InGameController::EndGame(bool success) {
    // Must come before the routine starts: a second completion during the one-second wait would
    // otherwise pay out another reward.
    UnRegisterEvents();
    vantor::CoroutineController::StartCoroutine(EndGameRoutine(success));
}

platform::Routine InGameController::EndGameRoutine(bool success) {
    co_await platform::WaitForSeconds{1.0f};
    platform::Log::Info("GameoverPanel");
    // A stored level outside the upgrade's range (a hand-edited record) pays as the nearest level.
    const int income =
        std::clamp(PlayerData::Instance().IncomeUpgradeLevel(), 1, GameConfig::MaxIncomeUpgradeLevel);
    // Income level 1 rolls between 100 and 200; each further level raises both bounds by 20.
    const int reward = platform::Random::Range(20 * income + 80, 20 * income + 180);
    auto params =
        std::make_shared<GameOverPanelParams>(success, reward, [success] { GameEnded.Invoke(success); });
    if (vantor::PanelManager* panels = vantor::Nav::Panel()) {
        panels->ChangePanel(params);
    }
}

void InGameController::Dispose() {
    if (LevelBehaviour* level = _currentLevel.Get()) {
        // The level's own clean-up runs while its object still exists. With no level loaded only
        // the reference is reset.
        level->Dispose();
        platform::GameObject::Destroy(&level->gameObject());
    }
    _currentLevel.Reset();
}

} // namespace stompix
