#include "flow/GameController.h"

#include "data/Saturating.h"
#include "data/player/PlayerData.h"
#include "data/stats/PlayerStats.h"
#include "fighters/PlayerController.h"
#include "flow/CrossfadeBehaviour.h"
#include "flow/GameLoopServices.h"
#include "flow/InGameController.h"
#include "platform/audio/Audio.h"
#include "screens/GameContentTypes.h"
#include "screens/ScreenBindings.h"
#include "screens/SettingsPopup.h"
#include "screens/navigation/Nav.h"

#include <memory>
#include <utility>

namespace stompix {

void GameController::SetIsInitialized(bool value) {
    if (_isInitialized == value) {
        return;
    }
    // Store the value before raising the event, because the handlers added by DoAfterInitialized
    // read _isInitialized to decide whether to run.
    _isInitialized = value;
    Initialized.Invoke(value);
}

void GameController::OnAwake() {
    ScreenBindings::InsufficientFundOccured = &InsufficientFundOccured;
    ScreenBindings::PlayerTakeDamage = &PlayerController::OnTakeDamage;
    ScreenBindings::SetMasterVolume = &platform::Audio::SetMasterVolume;
    if (!PlayerStats::IsInitialized()) {
        PlayerStats::Initialize(PlayerData::Stats());
    }
    // The stored sound setting holds from the first frame, not only once the settings open.
    if (vantor::PopupManager* popups = vantor::Nav::Popup()) {
        if (auto* settings =
                dynamic_cast<SettingsPopup*>(popups->GetPopupView(GameContentTypes::SettingsPopup))) {
            settings->SetVolume(PlayerData::Instance().SoundEnabled());
        }
    }
    if (vantor::PanelManager* panels = vantor::Nav::Panel()) {
        panels->Open(GameContentTypes::LoadingPanel);
    }
    platform::Ref<GameController> self(this);
    auto start = [self] {
        if (GameController* controller = self.Get()) {
            controller->InitializeGame();
        }
    };
    if (GameLoopServices::DoAfterBackendInitialized) {
        GameLoopServices::DoAfterBackendInitialized(start);
    } else {
        start();
    }
}

void GameController::InitializeGame() {
    SetIsInitialized(true);
    LoadMiniGame();
}

void GameController::DoAfterInitialized(std::function<void()> action) {
    if (!action) {
        return;
    }
    if (_isInitialized) {
        action();
        return;
    }
    // The handler needs its own token to unsubscribe, but the token exists only once Subscribe has
    // returned; the shared pointer lets the handler read it later.
    auto token = std::make_shared<platform::EventToken>();
    platform::Ref<GameController> self(this);
    *token = Initialized.Subscribe([self, token, action = std::move(action)](bool) {
        GameController* controller = self.Get();
        if (!controller || !controller->_isInitialized) {
            return;
        }
        Initialized.Unsubscribe(*token);
        action();
    });
}

namespace {

// The cover is up: the level for the player's level starts, and the cover fades out once it runs.
void StartLevelUnderCover() {
    if (InGameController* game = InGameController::Instance()) {
        game->Initialize([] {
            if (CrossfadeBehaviour* fade = CrossfadeBehaviour::Instance()) {
                fade->EndTransition(nullptr);
            }
        });
    }
}

} // namespace

void GameController::LoadMiniGame() {
    CrossfadeBehaviour* fade = CrossfadeBehaviour::Instance();
    if (fade) {
        fade->BeginTransition(&StartLevelUnderCover);
    }
    ListenForTheLevel();
    if (!fade) {
        // Without a cover there is nothing to wait for.
        StartLevelUnderCover();
    }
}

void GameController::ListenForTheLevel() {
    InGameController::GameStarted.Subscribe(this, &GameController::OnGameStarted);
    InGameController::GameEnded.Subscribe(this, &GameController::OnGameEnded);
}

void GameController::OnGameStarted() {
    InGameController::GameStarted.Unsubscribe(this, &GameController::OnGameStarted);
    if (GameLoopServices::StartProgress) {
        GameLoopServices::StartProgress();
    }
}

void GameController::OnGameEnded(bool success) {
    InGameController::GameEnded.Unsubscribe(this, &GameController::OnGameEnded);
    PlayerData& record = PlayerData::Instance();
    if (!record.FirstLevelCompleted()) {
        if (GameLoopServices::ReportFirstLevelCompleted) {
            GameLoopServices::ReportFirstLevelCompleted();
        }
        record.SetFirstLevelCompleted(true);
    }
    if (GameLoopServices::StopProgress) {
        GameLoopServices::StopProgress(success ? 1 : 0);
    }
    if (success) {
        record.SetPlayerLevel(SaturatingAdd(record.PlayerLevel(), 1));
    }
    // The level's outcome reaches the device now, as the progress tracker's level number already
    // has: a run that ends before the next periodic save neither replays a won level nor leaves
    // the backend's level numbers one ahead of the game's.
    PlayerStats::SaveDirtyStats();
    if (InGameController* game = InGameController::Instance()) {
        game->Dispose();
    }
    // The game-over screen hides the level as it goes; the screen itself closes only once the
    // cover is up over it, so the bare scene never shows between two levels. The next level
    // then loads under the same cover.
    auto closeAndLoad = [] {
        if (vantor::PanelManager* panels = vantor::Nav::Panel()) {
            panels->Close();
        }
        StartLevelUnderCover();
    };
    CrossfadeBehaviour* fade = CrossfadeBehaviour::Instance();
    if (fade) {
        fade->BeginTransition(closeAndLoad);
    }
    ListenForTheLevel();
    if (!fade) {
        closeAndLoad();
    }
}

void GameController::InsufficientFunds() {
    if (!InsufficientFundOccured.Empty()) {
        InsufficientFundOccured.Invoke();
    }
}

void GameController::OnApplicationPause(bool paused) {
    if (paused) {
        PlayerStats::SaveDirtyStats();
    }
}

void GameController::OnApplicationQuit() {
    PlayerStats::SaveDirtyStats();
}

void GameController::OnDestroy() {
    InGameController::GameStarted.Unsubscribe(this, &GameController::OnGameStarted);
    InGameController::GameEnded.Unsubscribe(this, &GameController::OnGameEnded);
    if (ScreenBindings::InsufficientFundOccured == &InsufficientFundOccured) {
        ScreenBindings::InsufficientFundOccured = nullptr;
    }
    ScreenBindings::SetMasterVolume = nullptr;
}

} // namespace stompix
