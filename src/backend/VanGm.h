#pragma once
// The static front of the game-management backend client: the player's backend identity, the
// client-wide objects (reporting, live tune, progress, remote settings) and the initialization
// handshake. Initialization waits for a network connection, sends one "initialize" call, retries
// every 10 s of real time until it succeeds, and then releases every action queued behind
// DoAfterInitialized. Everything here is static and main-thread only; the controller component
// (VanGmControllerBase) creates the client objects and starts initialization.
#include "backend/VanGmConfig.h"
#include "backend/VanGmGameSettings.h"
#include "foundation/DateTimeExtensions.h"
#include "foundation/VanLog.h"
#include "platform/event/Event.h"
#include "platform/http/HttpForm.h"
#include "platform/routine/Routine.h"
#include "platform/scene/StaticState.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

class VanGmReporting;
class VanGmLiveTune;
class VanGmPlayerProgress;
class VanGmRemoteSettings;

class VanGm {
public:
    enum class InitializationStatus : int32_t {
        Failed = -1,
        NotStarted = 0,
        Initializing = 1,
        RetryingToSolveConnectionProblems = 2,
        WaitingToConnectInternet = 3,
        Initialized = 5,
    };

    /// A routine wait that ends when `predicate` holds or when `timeout` seconds of scaled game
    /// time have passed (counted down by each frame's delta; the predicate is not asked once the
    /// time is up). A time scale of 0 therefore waits for the predicate alone.
    class WaitUntilWithTimeout {
    public:
        WaitUntilWithTimeout(std::function<bool()> predicate, float timeout);
        /// One check of the engine: counts the frame's delta down; true while the wait goes on.
        bool KeepWaiting();
        /// The wait as a routine awaitable: `co_await WaitUntilWithTimeout(p, 5).Wait();`.
        platform::WaitUntil Wait() const;

    private:
        std::function<bool()> _predicate;
        float _timeout;
    };

    static constexpr double _clientApiVersion = 1.2;
    static constexpr float RetryIntervalInSeconds = 10;
    static constexpr const char* GameSettingsKey = "gameSettings";
    static constexpr const char* ServerTimeKey = "serverTime";

    /// Builds the client objects; it affects only static state. Stores `gameSettings` as
    /// GameSettings, then creates Reporting, LiveTune and PlayerProgress (with the settings'
    /// PersistentProgressEnabled), in that order. Created once, by the controller component.
    explicit VanGm(VanGmGameSettings gameSettings);

    /// Raised once, on successful initialization, with the whole parsed response and the merged
    /// game settings (before Status becomes Initialized).
    static platform::Event<const nlohmann::json&, const VanGmGameSettings&> Initialized;
    /// Raised with the new status whenever Status changes.
    static platform::Event<InitializationStatus> StatusChanged;

    static VanGmReporting* Reporting();
    static VanGmLiveTune* LiveTune();
    static VanGmPlayerProgress* PlayerProgress();
    /// The remote-settings provider, created on first read.
    static VanGmRemoteSettings* RemoteSettings();
    /// The same provider as a shared handle, for holders that must notice when Reset ends it.
    static std::shared_ptr<VanGmRemoteSettings> SharedRemoteSettings();

    /// The backend's player id: 0 until initialized. Not stored: every start receives it anew.
    static int64_t PlayerId() { return _playerId; }
    /// True exactly when PlayerId is not 0.
    static bool IsInitialized() { return _playerId != 0; }
    static InitializationStatus Status() { return _status; }
    /// Stores a different value and raises StatusChanged; the current value changes nothing.
    static void SetStatus(InitializationStatus value);
    /// Local settings merged with the server's copy.
    static VanGmGameSettings& GameSettings() { return _gameSettings; }
    /// The parsed body of the last initialize response (null before one arrived).
    static const nlohmann::json& Parameters() { return _parameters; }

    /// The server time last received.
    static DateTime ServerTime() { return _serverTime; }
    /// Stores `value`, sets the device-minus-server difference and writes the information line
    /// "Server Time is set to <ServerTimeNow, MM/dd/yyyy HH:mm:ss> Time Difference is <seconds>".
    static void SetServerTime(DateTime value);
    /// The server's clock: the device's UTC time minus the difference once initialized, the
    /// device's UTC time before.
    static DateTime ServerTimeNow();

    /// The configuration of this game and device; nullptr before Initialize.
    static VanGmConfig* Config() { return _config.get(); }
    static void SetConfig(std::shared_ptr<VanGmConfig> config) { _config = std::move(config); }

    /// The backend's base URL (a setting of the deployment, path "/tracker").
    static inline std::string VanGmTrackerUrl;
    /// The platform id sent on platforms other than iOS and Android.
    static inline int32_t SimulatePlatform = 0;

    /// Algorithm: refuses when initialized; stores `config`; refuses a game id of 0 (no request
    /// is ever sent; the remote settings then fall back to their stored copy so the game can
    /// start); marks WaitingToConnectInternet when offline; once a connection is available sets
    /// Initializing and starts InitializeRoutine through the keyed runner (a second one is
    /// refused while one runs).
    static void Initialize(std::shared_ptr<VanGmConfig> config);
    /// The handshake routine (derived key "VanGm<InitializeRoutine>").
    static platform::Routine InitializeRoutine();

    /// What the client takes from an initialize answer.
    struct InitializeAnswer {
        /// The answer's object (null when the body is not a JSON object).
        nlohmann::json parameters;
        int64_t playerId = 0;
        /// "abTestId" as a 32-bit integer (0 when it reads as none); absent without the key.
        std::optional<int32_t> abTestId;
        /// "abTestGroup" (0 when missing or unreadable); meaningful only with abTestId.
        int32_t abTestGroup = 0;
        /// The server's copy of the game settings: "gameSettings" as an object or as the JSON text
        /// of one; absent when missing or unreadable.
        std::optional<VanGmGameSettings> gameSettings;
        /// "serverTime" in milliseconds since 1970-01-01 UTC, when it is an integer.
        std::optional<int64_t> serverTimeMs;
    };
    /// Reads the body of an initialize answer with HTTP status 200. True when it is accepted: a
    /// success envelope (VanGmHelper::GetServerResult) with an integer "playerId"; otherwise the
    /// reason is logged and `answer` holds what was read. Reads outside input: never throws.
    static bool ReadInitializeAnswer(std::string_view body, InitializeAnswer& answer);
    /// Marks the failure, schedules Initialize(Config) after 10 s of real time, sets Failed.
    static void OnInitializationFailed();

    /// Runs `action` at once when initialized (with Parameters and GameSettings); otherwise once,
    /// inside the raising of Initialized, in subscription order.
    static void
    DoAfterInitialized(std::function<void(const nlohmann::json&, const VanGmGameSettings&)> action);
    static void DoAfterInitialized(std::function<void()> action);

    /// Opens the store page of the game: Google Play's details page on Android, the App Store's
    /// app page elsewhere, both with GameSettings().AppStoreId().
    static void OpenStorePage();

    /// A new form holding the three fields every call starts with: "clientApiVersion" (1.2),
    /// "secretKey" and "gameId" of Config.
    static platform::HttpForm CreateRequest();

    /// Forgets every piece of client state (identity, status, objects, subscribers, remote
    /// settings, the tracking and controller statics), as at process start. Call with no engine
    /// running routines of the client (after Engine::Shutdown).
    static void Reset();

    static VanLog Log;

private:
    static inline int64_t _playerId = 0;
    static inline InitializationStatus _status = InitializationStatus::NotStarted;
    static inline bool _failedOnce = false;
    static inline nlohmann::json _parameters;
    static inline VanGmGameSettings _gameSettings;
    static inline std::chrono::milliseconds _serverClientTimeDiff{0};
    static inline DateTime _serverTime{};
    static inline std::shared_ptr<VanGmConfig> _config;

    static inline const bool _staticReset = platform::StaticState::Register("VanGm", &Reset);
};

} // namespace vantor
