#pragma once
// Picks, instantiates, starts and disposes the current level, and turns its completion into the
// end-of-level sequence (a one-second wait, the coin reward, the game-over screen).
#include "foundation/SingletonBehaviour.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Object.h"
#include "platform/scene/StaticState.h"

#include <functional>
#include <string>
#include <vector>

namespace stompix {

class LevelBehaviour;

class InGameController : public vantor::SingletonBehaviour<InGameController> {
public:
    using Callback = std::function<void()>;

    /// The resource path of a level template: this prefix followed directly by the level name.
    static constexpr const char* LevelPathPrefix = "Levels/Level_";

    /// Raised once per level, when the level has finished initializing.
    static inline platform::Event<> GameStarted;
    /// Raised once per level, when the player leaves the game-over screen.
    static inline platform::Event<bool> GameEnded;
    /// Clears the class's events (with the rest of the process-wide state).
    static void ResetStatics() {
        GameStarted.Clear();
        GameEnded.Clear();
    }

    /// Scene set-up: the level names, played in order; after the last the list continues from
    /// the name at `repeatFrom` (0: from the first).
    void SetLevels(std::vector<std::string> levels, int repeatFrom = 0) {
        _levelList = std::move(levels);
        _repeatFrom = repeatFrom;
    }
    const std::vector<std::string>& Levels() const { return _levelList; }
    /// Where the list continues after its last name.
    int RepeatFrom() const { return _repeatFrom; }
    /// The level instance now loaded; nullptr before the first load and after Dispose.
    LevelBehaviour* CurrentLevel() const { return _currentLevel.Get(); }

    /// The template path for `playerLevel` (1 or more): the name at index playerLevel - 1 while
    /// the list lasts, then the names from RepeatFrom() on again and again (with RepeatFrom() 0
    /// that is (playerLevel - 1) mod the number of names). Empty when the list is empty.
    std::string GetLevelToLoad(int playerLevel) const;
    /// How many times the list has come round before `playerLevel`: 0 while the list lasts, then
    /// 1 for the first run through the names from RepeatFrom() on, 2 for the next, and so on.
    int GetRepeatPass(int playerLevel) const;
    /// Instantiates the level of the stored player level, tells it its repeat pass and
    /// initializes it; once it has
    /// initialized: the in-game panel, StartGame(), then `callback`.
    void Initialize(Callback callback);
    /// Listens to the level's completion, then raises GameStarted.
    void StartGame();
    /// EndGame, then stops the active tutorial.
    void OnLevelCompleted(bool isSuccess);
    /// Stops listening and starts the end-of-level routine through the keyed runner.
    void EndGame(bool success);
    /// Disposes the current level and destroys its object.
    void Dispose();

    void OnAwake() override;
    /// Stops listening when destroyed.
    void OnDestroy() override;

private:
    static platform::Routine EndGameRoutine(bool success);
    void RegisterEvents();
    void UnRegisterEvents();

    std::vector<std::string> _levelList;
    int _repeatFrom = 0;
    platform::Ref<LevelBehaviour> _currentLevel;
    bool _completedSubscribed = false;
    static inline const bool _staticReset =
        platform::StaticState::Register("InGameController", &ResetStatics);
};

} // namespace stompix
