#pragma once
// The scene component that brings the backend client to life: when created it builds the client
// objects, starts the connectivity monitor and makes sure the HTTP client is polled every frame;
// before its first frame it creates the configuration and starts initialization. It turns the
// app's pause, focus and quit notifications into static events (swallowing those of the first
// physics step, while the app is still starting), applies the live-tune quality as a resolution
// scale, checks the minimum client version, and offers the readiness gate DoAfterInitialized on
// which the game's start waits: ready once remote settings are available, from the backend or
// from the stored copy, so the game starts offline too. Survives scene loads. Main thread only.
#include "backend/GameSettings.h"
#include "backend/RemoteBool.h"
#include "foundation/SingletonBehaviour.h"
#include "foundation/VanLog.h"
#include "platform/event/Event.h"
#include "platform/scene/StaticState.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vantor {

class VanGmControllerBase : public SingletonBehaviour<VanGmControllerBase> {
public:
    /// `gameId`, `secretKey` and `gameSettings` are the game's backend settings (the secret key
    /// is never logged).
    VanGmControllerBase(int32_t gameId, std::string secretKey, GameSettings gameSettings);
    ~VanGmControllerBase() override;

    /// Raised when IsInitialized changes.
    static platform::Event<> Initialized;
    /// The app was paused (true) or resumed (false), outside the first physics step.
    static platform::Event<bool> PauseStateChanged;
    /// The app gained (true) or lost (false) focus, outside the first physics step.
    static platform::Event<bool> FocusStateChanged;
    static platform::Event<> ApplicationQuit;
    /// The backend's minimum client version exceeds this build's.
    static platform::Event<> UpdateRequired;
    /// The applied quality changed the screen resolution (width, height).
    static platform::Event<int, int> ResolutionChanged;

    /// Ready: remote settings are available. Stays true for the rest of the run.
    static bool IsInitialized() { return _isInitialized; }
    /// Raises Initialized only when the value changes.
    static void SetIsInitialized(bool value);
    /// Runs `action` at once when ready; otherwise once, in the frame readiness arrives, in
    /// subscription order.
    static void DoAfterInitialized(std::function<void()> action);

    /// Stored switches nothing in the system reads ("IsCustomBuildNumberUsageForced" 1 = true,
    /// "CustomBuildNumber").
    static bool IsCustomBuildNumberUsageForced();
    static void SetIsCustomBuildNumberUsageForced(bool value);
    static float CustomBuildNumber();
    static void SetCustomBuildNumber(float value);

    /// True when the backend's minimum client version is above this build's, false when not,
    /// nothing (after the error line "Vantor GM is not initialized yet!") before the client is
    /// initialized.
    std::optional<bool> IsUpdateRequired();
    /// Scales the initial resolution by (q + 8) / 18 (quality 10: 100 %, 1: 50 %), applies it and
    /// raises ResolutionChanged when it differs from the initial one.
    virtual void OnQualitySettingsApplied(int qualitySetting);

    void OnAwake() override;
    void Start() override;
    void OnApplicationPause(bool pauseStatus) override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    /// True from creation until one physics step of real time has passed.
    bool IsFirstFrame() const { return _firstFrame; }
    int32_t GameId() const { return _gameId; }

    /// Forgets the static state (readiness, every subscriber), as at process start.
    static void Reset();

    RemoteBool IdfaAuthenticationOnInitialize{"idfaAuthenticationOnInitialize", true};
    VanLog Log{"VanGmControllerBase", DebugLevels::Debug};

protected:
    /// Creates the configuration, asks the remote settings to report readiness and starts the
    /// client's initialization.
    void Initialize();

private:
    int32_t _gameId;
    std::string _secretKey;
    GameSettings _gameSettings;
    bool _firstFrame = true;
    int _pollHook = -1;
    platform::EventToken _qualityToken;

    static inline bool _isInitialized = false;

    static inline const bool _staticReset = platform::StaticState::Register("VanGmControllerBase", &Reset);
};

} // namespace vantor
