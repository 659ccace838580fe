#pragma once
// Stand-ins for the outside SDKs the game starts: the attribution SDK, the social SDK, the push
// service and the advertising identifier. They behave as the game expects of the real ones
// (callbacks arrive later, on the main thread, at the start of a frame) and record every call.
#include "platform/scene/StaticState.h"

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace platform {

/// Receives the attribution SDK's callbacks.
class IConversionDataReceiver {
public:
    virtual ~IConversionDataReceiver() = default;
    virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

/// The attribution SDK. Its conversion data comes, once per start, from "attribution.json" in the
/// data directory when that file exists, and otherwise describes an organic install
/// ("af_status" "Organic", "is_first_launch" true on the first start only). It keeps its own small
/// state (its device id, whether it has launched before) in "attribution-sdk.json" there.
class AttributionSdk {
public:
    static AttributionSdk& Instance();

    /// Folder of the conversion-data file and of the SDK's own state; set by the app at start-up.
    void SetDataDirectory(const std::string& dir) { _dataDir = dir; }

    void SetIsDebug(bool debug);
    void SetCustomerUserId(const std::string& id);
    void EnableCollectDeviceId(bool collect);
    /// The developer key comes from the game's settings; it is recorded only as "set".
    void InitSdk(const std::string& devKey, const std::string& appId, IConversionDataReceiver* receiver);
    /// Starts the SDK; the conversion data reaches the receiver at the start of the next frame.
    void StartSdk();
    void SendEvent(const std::string& eventName, const nlohmann::json& values);
    /// The SDK's own id for this install (stable across runs).
    std::string GetAppsFlyerId();
    bool Started() const { return _started; }
    void Reset();
    /// The program's instance as it started (with the rest of the process-wide state).
    static void ResetStatics();

private:
    static inline const bool _staticReset = StaticState::Register("AttributionSdk", &ResetStatics);
    void LoadState();
    void SaveState();
    void Deliver();

    std::string _dataDir;
    std::string _customerUserId;
    std::string _appId;
    IConversionDataReceiver* _receiver = nullptr;
    std::string _deviceId;
    bool _stateLoaded = false;
    bool _launchedBefore = false;
    bool _initialized = false;
    bool _started = false;
};

/// The social SDK (initialization with a completion and a hide callback, advertiser tracking
/// flag, app activation). Initialization completes at the start of the next frame.
class SocialSdk {
public:
    static SocialSdk& Instance();

    bool IsInitialized() const { return _initialized; }
    void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideUnity);
    void SetAdvertiserTrackingEnabled(bool enabled);
    void ActivateApp();
    /// Tests: make the next initialization fail.
    void SetFailNextInit(bool fail) { _failNext = fail; }
    /// Shows or hides the SDK's own screens (calls the hide callback).
    void SimulateOverlay(bool gameShown);
    void Reset();
    /// The program's instance as it started (with the rest of the process-wide state).
    static void ResetStatics();

private:
    static inline const bool _staticReset = StaticState::Register("SocialSdk", &ResetStatics);
    bool _initialized = false;
    bool _failNext = false;
    std::function<void(bool)> _onHide;
};

/// The push-notification service: a player id once subscribed, and a push token.
class PushService {
public:
    static PushService& Instance();
    /// Empty until a token has been issued.
    const std::string& PlayerId() const { return _playerId; }
    const std::string& PushToken() const { return _token; }
    void Subscribe(const std::string& playerId, const std::string& token);
    /// The program's instance as it started (with the rest of the process-wide state).
    static void ResetStatics();

private:
    static inline const bool _staticReset = StaticState::Register("PushService", &ResetStatics);
    std::string _playerId;
    std::string _token;
};

/// The device's advertising identifier, requested asynchronously like the real platform call.
class AdvertisingIdService {
public:
    static AdvertisingIdService& Instance();
    using Callback =
        std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& error)>;
    /// The answer arrives at the start of the next frame.
    void Request(Callback callback);
    /// The identifier answered (default: the zero id, as with limited ad tracking on desktop).
    void Set(const std::string& id, bool trackingEnabled);
    /// The program's instance as it started (with the rest of the process-wide state).
    static void ResetStatics();

private:
    static inline const bool _staticReset = StaticState::Register("AdvertisingIdService", &ResetStatics);
    std::string _id = "00000000-0000-0000-0000-000000000000";
    bool _trackingEnabled = false;
};

} // namespace platform
