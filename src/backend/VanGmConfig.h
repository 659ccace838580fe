#pragma once
// Who is talking to the backend: this game's id and secret key, this device's ids and facts,
// and the small persistent state of the client (first-launch date, attribution data, flags of
// what was already sent). The stored properties read and write the stored preferences on every
// access; there is no cache. Main thread only.
#include "foundation/DateTimeExtensions.h"
#include "foundation/VanLog.h"
#include "platform/event/Event.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vantor {

class VanGmConfig {
public:
    /// The all-zero advertising id a device reports when the user limited ad tracking.
    static constexpr const char* ZeroAdvertisingId = "00000000-0000-0000-0000-000000000000";

    /// Raised when a usable (not all-zero) advertising id has arrived.
    static platform::Event<> AdvertisingIdReceived;
    /// Present (written once as 0) once the app has run before.
    static constexpr const char* IsFirstTimeKey = "gmIsFirstTime";

    /// Stores the game's id and secret key, fixes the device id on the first run (kept in
    /// "gmDeviceId"), reads the device facts, marks the first run ("gmIsFirstTime" = 0 and the
    /// first-launch date) and asks the platform for the advertising id (answered in a later
    /// frame through OnAdvertisingIdReceived).
    VanGmConfig(int32_t gameId, std::string secretKey);
    ~VanGmConfig();
    VanGmConfig(const VanGmConfig&) = delete;
    VanGmConfig& operator=(const VanGmConfig&) = delete;

    /// Asks the platform's advertising-id service; the answer arrives in OnAdvertisingIdReceived.
    void GetAdvertisingId();
    /// Records the platform's answer: IsAdvertisingIdReceived becomes true; the all-zero id
    /// clears AdvertisingId and raises nothing; any other id is stored and AdvertisingIdReceived
    /// is raised. `error` is not used.
    void OnAdvertisingIdReceived(const std::string& advertisingId, bool trackingEnabled,
                                 const std::string& error);
    /// RefSource, or "Organic" while it is empty.
    std::string GetNonEmptyRefSource() const;

    // Identity. The secret key travels in request bodies only and is never written to a log.
    int32_t GameId() const { return _gameId; }
    void SetGameId(int32_t value) { _gameId = value; }
    const std::string& SecretKey() const { return _secretKey; }
    void SetSecretKey(std::string value) { _secretKey = std::move(value); }
    bool IsAdvertisingIdReceived() const { return _isAdvertisingIdReceived; }
    const std::string& DeviceId() const { return _deviceId; }
    void SetDeviceId(std::string value) { _deviceId = std::move(value); }
    const std::string& DeviceModel() const { return _deviceModel; }
    void SetDeviceModel(std::string value) { _deviceModel = std::move(value); }
    const std::string& DeviceOs() const { return _deviceOs; }
    void SetDeviceOs(std::string value) { _deviceOs = std::move(value); }
    /// The device language's English name ("English", "German", ...).
    const std::string& Language() const { return _language; }
    void SetLanguage(std::string value) { _language = std::move(value); }
    /// True only during the first run after install.
    bool IsFirstSession() const { return _isFirstSession; }
    void SetIsFirstSession(bool value) { _isFirstSession = value; }
    int32_t AbTestId() const { return _abTestId; }
    void SetAbTestId(int32_t value) { _abTestId = value; }
    int32_t AbTestGroup() const { return _abTestGroup; }
    void SetAbTestGroup(int32_t value) { _abTestGroup = value; }

    /// 1 on iOS, 2 on Android, VanGm::SimulatePlatform elsewhere.
    int32_t PlatformId() const;
    /// Always 3.
    uint8_t Environment() const { return 3; }
    /// The app's version text read as a plain decimal number (invariant culture); 0 after an
    /// error line when the version is not such a number.
    float ClientVersion() const;
    /// Whole days (truncated) from the first-launch date to now (UTC).
    int32_t UserAge() const;

    // Stored values (keys "gm..."); absent strings read as empty, absent flags as false.
    std::string AdvertisingId() const;
    void SetAdvertisingId(const std::string& value);
    std::string ConversionData() const;
    void SetConversionData(const std::string& value);
    std::string RefSource() const;
    void SetRefSource(const std::string& value);
    std::string RefCampaign() const;
    void SetRefCampaign(const std::string& value);
    std::string RefAdGroup() const;
    void SetRefAdGroup(const std::string& value);
    std::string RefCreative() const;
    void SetRefCreative(const std::string& value);
    std::string PushToken() const;
    void SetPushToken(const std::string& value);
    /// Midnight (UTC) of the first-launch day; the current UTC time when absent or unreadable.
    DateTime InitialLaunchTime() const;
    /// Stores the UTC date of `value` as a British-English long date ("05 March 2024").
    void SetInitialLaunchTime(DateTime value);
    /// As InitialLaunchTime, under "gmLastActiveAt".
    DateTime LastActiveAt() const;
    void SetLastActiveAt(DateTime value);
    bool IsAttributionUpdated() const;
    void SetIsAttributionUpdated(bool value);
    bool IsPushTokenSent() const;
    void SetIsPushTokenSent(bool value);
    std::string SavedDeviceId() const;
    void SetSavedDeviceId(const std::string& value);
    bool IsAdvertisingIdUpdated() const;
    void SetIsAdvertisingIdUpdated(bool value);

    VanLog Log{"VanGmConfig", DebugLevels::Debug};

private:
    int32_t _gameId = 0;
    std::string _secretKey;
    bool _isAdvertisingIdReceived = false;
    std::string _deviceId;
    std::string _deviceModel;
    std::string _deviceOs;
    std::string _language;
    bool _isFirstSession = false;
    int32_t _abTestId = 0;
    int32_t _abTestGroup = 0;
    // Lets a late platform answer find out that this object is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace vantor
