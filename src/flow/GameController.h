#pragma once
// The spine of the game: opens the player record, waits for the backend client to be ready, then
// loads one level after another behind a cross-fade, forever.
#include "foundation/SingletonBehaviour.h"
#include "platform/event/Event.h"
#include "platform/scene/StaticState.h"

#include <functional>

namespace stompix {

class GameController : public vantor::SingletonBehaviour<GameController> {
public:
    /// Raised by InsufficientFunds(); the coin counter shakes on it.
    static inline platform::Event<> InsufficientFundOccured;
    /// Raised with the new value whenever IsInitialized changes.
    static inline platform::Event<bool> Initialized;
    /// Clears the class's events (with the rest of the process-wide state).
    static void ResetStatics() {
        InsufficientFundOccured.Clear();
        Initialized.Clear();
    }

    bool IsInitialized() const { return _isInitialized; }
    /// Setting the value it already has does nothing and raises nothing.
    void SetIsInitialized(bool value);

    /// Start-up: opens the stat store with the player record, shows the loading panel and waits
    /// on the backend's readiness gate for InitializeGame.
    void OnAwake() override;
    /// IsInitialized = true, then LoadMiniGame().
    void InitializeGame();
    /// Runs `action` now when initialized, otherwise once, when IsInitialized becomes true.
    void DoAfterInitialized(std::function<void()> action);
    /// The next level behind a new cross-fade; listens for its start and end.
    void LoadMiniGame();
    /// Per-level handlers; each stops listening first. At a level's end the records are written
    /// and the level goes at once (behind the game-over screen); the cover then fades in over
    /// the screen, and under it the screen closes and the next level loads.
    void OnGameStarted();
    void OnGameEnded(bool success);
    /// Raises InsufficientFundOccured if anyone listens.
    void InsufficientFunds();

    /// Saves changed stats when the app is paused (not when it resumes) and when it quits.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void ListenForTheLevel();

    bool _isInitialized = false;
    static inline const bool _staticReset = platform::StaticState::Register("GameController", &ResetStatics);
};

} // namespace stompix
