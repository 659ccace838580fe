/*
 * Simulates four outside services inside the process: calls are recorded, and answers that the
 * real services would give later are posted to the current engine through Later. Attribution has
 * the longest path: InitSdk stores the receiver, StartSdk makes sure a device id exists and posts
 * Deliver, and Deliver hands the receiver conversion data from a file or an organic default. Its
 * device id and launch flag persist in a small state file when a data folder is set. The social
 * and advertising id services answer through callbacks, while the push service just stores what it
 * is given.
 */
#include "platform/services/OutsideSdks.h"

#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/services/ServiceRecorder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

namespace platform {

namespace {

void Later(std::function<void()> fn) {
    // With no current engine the function is dropped, not run at once, so the callback it carries
    // never comes.
    if (Engine* e = Engine::Current()) {
        e->Post(std::move(fn));
    }
}

} // namespace

// --- attribution ---------------------------------------------------------------------------

AttributionSdk& AttributionSdk::Instance() {
    static AttributionSdk sdk;
    return sdk;
}

void AttributionSdk::ResetStatics() {
    Instance().Reset();
}

// Assigning a fresh object also clears the data folder, the receiver and the loaded flag, so
// folder and receiver must be set again before the next start. The state file on disk stays, and
// the device id is read from it again.
void AttributionSdk::Reset() {
    *this = AttributionSdk();
}

void AttributionSdk::SetIsDebug(bool debug) {
    ServiceRecorder::Instance().Record("Attribution", "SetIsDebug", {{"debug", debug}});
}

void AttributionSdk::SetCustomerUserId(const std::string& id) {
    _customerUserId = id;
    ServiceRecorder::Instance().Record("Attribution", "SetCustomerUserId", {{"customerUserId", id}});
}

void AttributionSdk::EnableCollectDeviceId(bool collect) {
    ServiceRecorder::Instance().Record("Attribution", "EnableCollectDeviceId", {{"collect", collect}});
}

void AttributionSdk::InitSdk(const std::string& devKey, const std::string& appId,
                             IConversionDataReceiver* receiver) {
    _initialized = true;
    _appId = appId;
    // Kept as a plain pointer without ownership: the receiver must outlive the posted Deliver, or
    // Reset must run first.
    _receiver = receiver;
    // The key itself never reaches a record or the log.
    ServiceRecorder::Instance().Record(
        "Attribution", "InitSdk",
        {{"devKeySet", !devKey.empty()}, {"appId", appId}, {"receiver", receiver != nullptr}});
}

void AttributionSdk::LoadState() {
    if (_stateLoaded) {
        return;
    }
    // Set before any reading, so a missing or unreadable file is not tried again until Reset. The
    // data folder therefore has to be set before the first load.
    _stateLoaded = true;
    if (_dataDir.empty()) {
        return;
    }
    const std::optional<std::string> text =
        Json::ReadFile(std::filesystem::path(_dataDir) / "attribution-sdk.json");
    if (!text) {
        return;
    }
    auto parsed = Json::Parse(*text);
    if (!parsed) {
        Log::Warning("The attribution SDK's state file is unreadable and starts over: " + parsed.Error());
        return;
    }
    // Each field is taken on its own; one that is absent keeps its default, and an empty device id
    // is then generated on demand.
    if (auto id = Json::GetString(*parsed, "deviceId")) {
        _deviceId = *id;
    }
    if (auto launched = Json::GetBool(*parsed, "launchedBefore")) {
        _launchedBefore = *launched;
    }
}

void AttributionSdk::SaveState() {
    if (_dataDir.empty()) {
        return;
    }
    // The state file names the device: a failed write must leave the old one in place, or the
    // next start reports a first launch under a new identity.
    const auto path = std::filesystem::path(_dataDir) / "attribution-sdk.json";
    std::string error;
    // The file always says launched, even when the save comes from GetAppsFlyerId. The member
    // stays false until Deliver, so the run that creates the file still reports a first launch.
    if (!Json::WriteFile(path, Json::Serialize({{"deviceId", _deviceId}, {"launchedBefore", true}}), error)) {
        Log::Warning("The attribution SDK's state could not be saved (" + error + "); the last saved state is kept");
    }
}

std::string AttributionSdk::GetAppsFlyerId() {
    LoadState();
    if (_deviceId.empty()) {
        std::random_device rd;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        // The first draw fills the upper 32 bits and the second the lower. The cast must come
        // before the shift, because a 32-bit value cannot be shifted by 32.
        const uint64_t r = (static_cast<uint64_t>(rd()) << 32) ^ rd();
        _deviceId = std::to_string(ms) + "-" + std::to_string(r % 10000000000000000000ull);
        SaveState();
    }
    return _deviceId;
}

void AttributionSdk::StartSdk() {
    if (!_initialized) {
        Log::Warning("The attribution SDK was started before it was initialized; nothing is reported.");
        return;
    }
    if (_started) {
        return;
    }
    _started = true;
    // Asking for the id here loads the state and, on a new install, creates and saves the id
    // before Deliver runs.
    ServiceRecorder::Instance().Record("Attribution", "StartSdk", {{"appsFlyerId", GetAppsFlyerId()}});
    Later([this] { Deliver(); });
}

void AttributionSdk::Deliver() {
    // Also covers a Reset between StartSdk and the posted call: the object is still there, but its
    // receiver is gone.
    if (!_receiver) {
        return;
    }
    LoadState();
    // Read before the flag is set. A run without saved state gets true here; the next run loads
    // launchedBefore as true and gets false.
    const bool firstLaunch = !_launchedBefore;
    _launchedBefore = true;
    SaveState();
    std::string data;
    std::optional<std::string> file;
    if (!_dataDir.empty()) {
        file = Json::ReadFile(std::filesystem::path(_dataDir) / "attribution.json");
    }
    if (file) {
        auto parsed = Json::Parse(*file);
        // Valid JSON that is not an object, such as a list, fails too, since a field is added to
        // it below. The launch is already saved at this point, so a failed delivery still uses up
        // the first launch.
        if (!parsed || !parsed->is_object()) {
            const std::string error = parsed ? "attribution.json must hold a JSON object" : parsed.Error();
            ServiceRecorder::Instance().Record("Attribution", "onConversionDataFail", {{"error", error}});
            _receiver->onConversionDataFail(error);
            return;
        }
        nlohmann::json conversion = *parsed;
        // Overwrites any value the file has for this field, so the saved launch state decides.
        conversion["is_first_launch"] = firstLaunch;
        data = Json::Serialize(conversion);
    } else {
        data = Json::Serialize({{"af_status", "Organic"},
                                {"af_message", "organic install"},
                                {"is_first_launch", firstLaunch},
                                {"install_time", ""}});
    }
    ServiceRecorder::Instance().Record("Attribution", "onConversionDataSuccess", {{"conversionData", data}});
    _receiver->onConversionDataSuccess(data);
}

void AttributionSdk::SendEvent(const std::string& eventName, const nlohmann::json& values) {
    ServiceRecorder::Instance().Record("Attribution", "SendEvent",
                                       {{"eventName", eventName}, {"values", values}});
}

// --- social ----------------------------------------------------------------------------------

SocialSdk& SocialSdk::Instance() {
    static SocialSdk sdk;
    return sdk;
}

void SocialSdk::ResetStatics() {
    Instance().Reset();
}

void SocialSdk::Reset() {
    *this = SocialSdk();
}

void SocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) {
    _onHide = std::move(onHideUnity);
    ServiceRecorder::Instance().Record("Social", "Init");
    // The failure flag is taken and cleared at the call, not at completion, so it affects this
    // Init alone.
    const bool fail = _failNext;
    _failNext = false;
    Later([this, fail, done = std::move(onInitComplete)] {
        // Set before the completion runs, so the callback can ask IsInitialized. The completion is
        // called after a failure as well, and that query is how the caller tells the two apart.
        _initialized = !fail;
        ServiceRecorder::Instance().Record("Social", "InitComplete", {{"initialized", _initialized}});
        if (done) {
            done();
        }
    });
}

void SocialSdk::SetAdvertiserTrackingEnabled(bool enabled) {
    ServiceRecorder::Instance().Record("Social", "SetAdvertiserTrackingEnabled", {{"enabled", enabled}});
}

void SocialSdk::ActivateApp() {
    ServiceRecorder::Instance().Record("Social", "ActivateApp");
}

void SocialSdk::SimulateOverlay(bool gameShown) {
    if (_onHide) {
        _onHide(gameShown);
    }
}

// --- push and advertising id -----------------------------------------------------------------

PushService& PushService::Instance() {
    static PushService service;
    return service;
}

void PushService::ResetStatics() {
    Instance() = PushService();
}

void PushService::Subscribe(const std::string& playerId, const std::string& token) {
    _playerId = playerId;
    _token = token;
    // The token is stored but left out of the record.
    ServiceRecorder::Instance().Record("Push", "Subscribe", {{"playerId", playerId}});
}

AdvertisingIdService& AdvertisingIdService::Instance() {
    static AdvertisingIdService service;
    return service;
}

void AdvertisingIdService::ResetStatics() {
    Instance() = AdvertisingIdService();
}

void AdvertisingIdService::Set(const std::string& id, bool trackingEnabled) {
    _id = id;
    _trackingEnabled = trackingEnabled;
}

void AdvertisingIdService::Request(Callback callback) {
    ServiceRecorder::Instance().Record("AdvertisingId", "Request");
    // The id and flag are read when the answer is given, so a Set made after Request but before
    // the posted call runs is what the callback receives. The error text is always empty.
    Later([this, cb = std::move(callback)] {
        if (cb) {
            cb(_id, _trackingEnabled, "");
        }
    });
}

} // namespace platform
