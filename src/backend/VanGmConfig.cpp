/*
 * Gathers what the backend is told about this device and install, and keeps the lasting part in
 * Prefs. The constructor loads or creates the device id, detects the first session and then
 * requests the advertising id, whose answer arrives through a callback. VanGm's handshake waits
 * for that answer on iOS and sends the values read here. The accessors for stored values go to
 * Prefs on every call, so they share state through the keys and not through fields.
 */
#include "backend/VanGmConfig.h"

#include "backend/VanGm.h"
#include "backend/detail/InvariantText.h"
#include "foundation/DeviceUtility.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/OutsideSdks.h"

#include <chrono>

namespace vantor {

using platform::Prefs;

platform::Event<> VanGmConfig::AdvertisingIdReceived;

namespace {

// These names are the storage format on installed devices. Renaming one makes the value saved
// under the old name unreachable; for the device id, the constructor would then ask DeviceUtility
// for one again.
constexpr const char* AdvertisingIdKey = "gmAdvertisingId";
constexpr const char* ConversionDataKey = "gmConversionData";
constexpr const char* RefSourceKey = "gmRefSource";
constexpr const char* RefCampaignKey = "gmRefCampaign";
constexpr const char* RefAdGroupKey = "gmRefAdGroup";
constexpr const char* RefCreativeKey = "gmRefCreative";
constexpr const char* PushTokenKey = "gmPushToken";
constexpr const char* InitialLaunchTimeKey = "gmInitialLaunchTime";
constexpr const char* LastActiveAtKey = "gmLastActiveAt";
constexpr const char* IsAttributionUpdatedKey = "gmIsAttributionUpdated";
constexpr const char* IsPushTokenSentKey = "gmIsPushTokenSent";
constexpr const char* DeviceIdKey = "gmDeviceId";
constexpr const char* AdvertisingIdUpdatedKey = "gmAdvertisingIdUpdated";

// Only a stored 1 counts as true; a missing key reads as false.
bool ReadFlag(const char* key) {
    return Prefs::GetInt(key, 0) == 1;
}

void WriteFlag(const char* key, bool value) {
    Prefs::SetInt(key, value ? 1 : 0);
}

// A missing or unreadable date reads as the current time and is not written back, so until one is
// stored each call gives a later value.
DateTime ReadDate(const char* key) {
    if (Prefs::HasKey(key)) {
        if (auto parsed = DateTimeExtensions::Parse(Prefs::GetString(key))) {
            return *parsed;
        }
    }
    return DateTimeExtensions::UtcNow();
}

} // namespace

VanGmConfig::VanGmConfig(int32_t gameId, std::string secretKey)
    : _gameId(gameId), _secretKey(std::move(secretKey)) {
    // The saved id wins over the device's own, so the install keeps its identity even if
    // DeviceUtility would later return something else.
    _deviceId = SavedDeviceId();
    if (_deviceId.empty()) {
        _deviceId = DeviceUtility::GetDeviceUniqueId();
        SetSavedDeviceId(_deviceId);
    }
    _language = platform::Device::Language();
    _deviceModel = DeviceUtility::GetDeviceModel();
    _deviceOs = DeviceUtility::GetDeviceOs();
    // The key's presence is the mark, not its value: the 0 written below is enough to make the
    // next start a later session. The launch time is stored in the same branch, so later starts do
    // not move the date UserAge counts from.
    if (Prefs::HasKey(IsFirstTimeKey)) {
        _isFirstSession = false;
    } else {
        _isFirstSession = true;
        Prefs::SetInt(IsFirstTimeKey, 0);
        SetInitialLaunchTime(DateTimeExtensions::UtcNow());
    }
    // Comes last, so the other fields are filled before the callback can touch this object.
    GetAdvertisingId();
}

VanGmConfig::~VanGmConfig() {
    *_alive = false;
}

void VanGmConfig::GetAdvertisingId() {
    // The callback may come after this object is gone. It holds the flag weakly and goes on only
    // if the flag still exists and is true; the destructor sets it to false, which also covers a
    // flag that something else keeps alive for a moment.
    std::weak_ptr<bool> alive = _alive;
    platform::AdvertisingIdService::Instance().Request(
        [this, alive](const std::string& id, bool trackingEnabled, const std::string& error) {
            if (auto a = alive.lock(); a && *a) {
                OnAdvertisingIdReceived(id, trackingEnabled, error);
            }
        });
}

void VanGmConfig::OnAdvertisingIdReceived(const std::string& advertisingId, bool trackingEnabled,
                                          const std::string& /*error*/) {
    Log.Debug("Advertising Id Received. Id: " + advertisingId +
              ", TrackingEnabled: " + (trackingEnabled ? "True" : "False"));
    // Set for the zero id too, since it means that an answer came, not that the id is usable.
    // Otherwise the handshake on iOS would wait out its full timeout.
    _isAdvertisingIdReceived = true;
    if (advertisingId == ZeroAdvertisingId) {
        // Stored as empty, which makes InitializeRoutine leave out "advertiserId".
        // AdvertisingIdReceived is not raised in this case.
        SetAdvertisingId("");
        return;
    }
    // Stored before the event, so subscribers can read the new id through AdvertisingId().
    SetAdvertisingId(advertisingId);
    AdvertisingIdReceived.Invoke();
}

std::string VanGmConfig::GetNonEmptyRefSource() const {
    std::string source = RefSource();
    return source.empty() ? "Organic" : source;
}

int32_t VanGmConfig::PlatformId() const {
    switch (platform::Device::Platform()) {
    case platform::RuntimePlatform::IPhonePlayer:
        return 1;
    case platform::RuntimePlatform::Android:
        return 2;
    default:
        return VanGm::SimulatePlatform;
    }
}

// The version goes out as a number, so text that ParseFloat cannot read is logged and sent as 0
// instead of stopping the handshake.
float VanGmConfig::ClientVersion() const {
    const std::string& version = platform::Device::AppVersion();
    if (auto value = detail::ParseFloat(version)) {
        return *value;
    }
    platform::Log::Error("App version \"" + version + "\" is not a plain decimal number; sent as 0");
    return 0;
}

// Whole days since the first launch, with the remainder cut off: 23 hours give 0 and 47 hours give
// 1. Without a readable launch date ReadDate returns the present, which gives 0.
int32_t VanGmConfig::UserAge() const {
    const auto age = DateTimeExtensions::UtcNow() - InitialLaunchTime();
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::days>(age).count());
}

// May return the id stored by an earlier run until this run's answer replaces it.
std::string VanGmConfig::AdvertisingId() const {
    return Prefs::GetString(AdvertisingIdKey);
}
void VanGmConfig::SetAdvertisingId(const std::string& value) {
    Prefs::SetString(AdvertisingIdKey, value);
}
std::string VanGmConfig::ConversionData() const {
    return Prefs::GetString(ConversionDataKey);
}
void VanGmConfig::SetConversionData(const std::string& value) {
    Prefs::SetString(ConversionDataKey, value);
}
std::string VanGmConfig::RefSource() const {
    return Prefs::GetString(RefSourceKey);
}
void VanGmConfig::SetRefSource(const std::string& value) {
    Prefs::SetString(RefSourceKey, value);
}
std::string VanGmConfig::RefCampaign() const {
    return Prefs::GetString(RefCampaignKey);
}
void VanGmConfig::SetRefCampaign(const std::string& value) {
    Prefs::SetString(RefCampaignKey, value);
}
std::string VanGmConfig::RefAdGroup() const {
    return Prefs::GetString(RefAdGroupKey);
}
void VanGmConfig::SetRefAdGroup(const std::string& value) {
    Prefs::SetString(RefAdGroupKey, value);
}
std::string VanGmConfig::RefCreative() const {
    return Prefs::GetString(RefCreativeKey);
}
void VanGmConfig::SetRefCreative(const std::string& value) {
    Prefs::SetString(RefCreativeKey, value);
}
std::string VanGmConfig::PushToken() const {
    return Prefs::GetString(PushTokenKey);
}
void VanGmConfig::SetPushToken(const std::string& value) {
    Prefs::SetString(PushTokenKey, value);
}

DateTime VanGmConfig::InitialLaunchTime() const {
    return ReadDate(InitialLaunchTimeKey);
}
void VanGmConfig::SetInitialLaunchTime(DateTime value) {
    Prefs::SetString(InitialLaunchTimeKey, DateTimeExtensions::ToLongDateString(value));
}
// Reads as the current time when nothing was stored, so a first start cannot be told from the
// result alone.
DateTime VanGmConfig::LastActiveAt() const {
    return ReadDate(LastActiveAtKey);
}
void VanGmConfig::SetLastActiveAt(DateTime value) {
    Prefs::SetString(LastActiveAtKey, DateTimeExtensions::ToLongDateString(value));
}

bool VanGmConfig::IsAttributionUpdated() const {
    return ReadFlag(IsAttributionUpdatedKey);
}
void VanGmConfig::SetIsAttributionUpdated(bool value) {
    WriteFlag(IsAttributionUpdatedKey, value);
}
bool VanGmConfig::IsPushTokenSent() const {
    return ReadFlag(IsPushTokenSentKey);
}
void VanGmConfig::SetIsPushTokenSent(bool value) {
    WriteFlag(IsPushTokenSentKey, value);
}
std::string VanGmConfig::SavedDeviceId() const {
    return Prefs::GetString(DeviceIdKey);
}
void VanGmConfig::SetSavedDeviceId(const std::string& value) {
    Prefs::SetString(DeviceIdKey, value);
}
bool VanGmConfig::IsAdvertisingIdUpdated() const {
    return ReadFlag(AdvertisingIdUpdatedKey);
}
// InitializeRoutine sets this to true after an accepted answer to a request that carried the id.
void VanGmConfig::SetIsAdvertisingIdUpdated(bool value) {
    WriteFlag(AdvertisingIdUpdatedKey, value);
}

} // namespace vantor
