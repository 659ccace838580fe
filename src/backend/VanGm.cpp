/*
 * Runs the start-up handshake with the backend and keeps its outcome in static state. Initialize
 * stores the configuration and, once a connection is available, starts InitializeRoutine, which
 * posts the device data and reads the answer. An accepted answer is merged into the static
 * settings and published through Initialized; a rejected one goes to OnInitializationFailed, which
 * schedules Initialize again. A non-zero _playerId is what marks the client as initialized, so it
 * is set before the server time is stored and before subscribers run.
 */
#include "backend/VanGm.h"

#include "backend/VanGmControllerBase.h"
#include "backend/VanGmHelper.h"
#include "backend/VanGmIDFAController.h"
#include "backend/VanGmLiveTune.h"
#include "backend/VanGmPlayerProgress.h"
#include "backend/VanGmRemoteSettings.h"
#include "backend/VanGmReporting.h"
#include "backend/VanGmTransport.h"
#include "backend/detail/InvariantText.h"
#include "foundation/CoroutineController.h"
#include "foundation/InternetConnectionController.h"
#include "platform/device/Device.h"
#include "platform/json/Json.h"
#include "platform/time/Time.h"

namespace vantor {

using Status = VanGm::InitializationStatus;

platform::Event<const nlohmann::json&, const VanGmGameSettings&> VanGm::Initialized;
platform::Event<VanGm::InitializationStatus> VanGm::StatusChanged;
VanLog VanGm::Log("VanGm", DebugLevels::Debug);

namespace {

// Reporting, live tune and progress have this struct as their single owner. The remote settings
// are shared, so that a remote variable can hold them weakly and notice when Reset has dropped
// them.
struct ClientObjects {
    std::unique_ptr<VanGmReporting> reporting;
    std::unique_ptr<VanGmLiveTune> liveTune;
    std::unique_ptr<VanGmPlayerProgress> playerProgress;
    std::shared_ptr<VanGmRemoteSettings> remoteSettings;
};

// The client's objects live for the whole run and are deliberately not destroyed at exit: their
// destructors unsubscribe from events defined in other files, which may be gone by then. Reset
// destroys them in order.
ClientObjects& Objects() {
    static auto* objects = new ClientObjects();
    return *objects;
}

} // namespace

VanGm::WaitUntilWithTimeout::WaitUntilWithTimeout(std::function<bool()> predicate, float timeout)
    : _predicate(std::move(predicate)), _timeout(timeout) {}

// With a timeout of 5 and frames of 0.5 s, the tenth check reaches 0 and ends the wait without
// asking the predicate. An empty predicate never holds, so such a wait lasts for the full timeout.
bool VanGm::WaitUntilWithTimeout::KeepWaiting() {
    _timeout -= platform::Time::DeltaTime();
    if (_timeout <= 0) {
        return false;
    }
    return !(_predicate && _predicate());
}

// The countdown runs on a shared copy, which outlives a temporary such as the one in
// InitializeRoutine and leaves this object's own timeout unchanged. The result is negated because
// the awaitable asks when to stop, while KeepWaiting tells when to go on.
platform::WaitUntil VanGm::WaitUntilWithTimeout::Wait() const {
    auto state = std::make_shared<WaitUntilWithTimeout>(*this);
    return platform::WaitUntil{[state] { return !state->KeepWaiting(); }};
}

VanGm::VanGm(VanGmGameSettings gameSettings) {
    // Stored before the objects are built, because the progress object below takes its flag from
    // the stored settings.
    _gameSettings = std::move(gameSettings);
    ClientObjects& objects = Objects();
    objects.reporting = std::make_unique<VanGmReporting>();
    objects.liveTune = std::make_unique<VanGmLiveTune>();
    objects.playerProgress = std::make_unique<VanGmPlayerProgress>(_gameSettings.PersistentProgressEnabled);
}

VanGmReporting* VanGm::Reporting() {
    return Objects().reporting.get();
}

VanGmLiveTune* VanGm::LiveTune() {
    return Objects().liveTune.get();
}

VanGmPlayerProgress* VanGm::PlayerProgress() {
    return Objects().playerProgress.get();
}

VanGmRemoteSettings* VanGm::RemoteSettings() {
    return SharedRemoteSettings().get();
}

std::shared_ptr<VanGmRemoteSettings> VanGm::SharedRemoteSettings() {
    // A reference to the holder's slot, so the provider made below stays there for later calls.
    // After Reset has emptied the slot, the next call makes a new provider.
    auto& remoteSettings = Objects().remoteSettings;
    if (!remoteSettings) {
        remoteSettings = std::make_shared<VanGmRemoteSettings>();
    }
    return remoteSettings;
}

void VanGm::SetStatus(InitializationStatus value) {
    if (_status == value) {
        return;
    }
    // Stored before the event is raised, so a subscriber that calls Status() already sees the new
    // value.
    _status = value;
    StatusChanged.Invoke(value);
}

void VanGm::SetServerTime(DateTime value) {
    _serverTime = value;
    // Device minus server, in milliseconds: a device at 12:00:05 and a server at 12:00:00 give
    // 5000, logged as 5 seconds. ServerTimeNow later subtracts the 5 seconds from the device's
    // clock. The log line shows server time only when _playerId is already set, as it is during
    // the handshake.
    _serverClientTimeDiff = DateTimeExtensions::UtcNow() - value;
    Log.Info("Server Time is set to " + DateTimeExtensions::ToGeneralString(ServerTimeNow()) +
             " Time Difference is " +
             detail::FormatDouble(static_cast<double>(_serverClientTimeDiff.count()) / 1000.0));
}

DateTime VanGm::ServerTimeNow() {
    const DateTime now = DateTimeExtensions::UtcNow();
    return IsInitialized() ? now - _serverClientTimeDiff : now;
}

void VanGm::Initialize(std::shared_ptr<VanGmConfig> config) {
    if (IsInitialized()) {
        Log.Error("Already initialized!", "Initialize");
        return;
    }
    _config = std::move(config);
    // A missing configuration is handled like a game id of 0: the status is left alone and no
    // retry is scheduled.
    if (!_config || _config->GameId() == 0) {
        Log.Error("Please change default gameId to a valid value!");
        // No request will ever be sent, so the game starts from the stored remote settings
        // instead of waiting for an answer that cannot come.
        if (!RemoteSettings()->IsRemoteSettingsReceived()) {
            RemoteSettings()->InitializeInOfflineMode();
        }
        return;
    }
    if (!InternetConnectionController::HasConnection()) {
        SetStatus(Status::WaitingToConnectInternet);
    }
    // The action captures nothing and works on static state, so InitializeRoutine uses the
    // configuration that is current when the connection comes, not necessarily the one passed
    // here.
    InternetConnectionController::DoAfterConnectionAvailable([] {
        Log.Debug("Initialization is started");
        SetStatus(Status::Initializing);
        CoroutineController::StartCoroutine(InitializeRoutine());
    });
}

platform::Routine VanGm::InitializeRoutine() {
    // Checked again because the start may have been put off until a connection came, and the
    // client may have been initialized in the meantime.
    if (IsInitialized()) {
        Log.Error("Already initialized!", "InitializeRoutine");
        co_return;
    }
    // On iOS the advertising id may still be on its way, so the request is held back for up to 5 s
    // of game time to include it. Config is read anew at each check, since it can be replaced or
    // cleared during the wait.
    if (platform::Device::Platform() == platform::RuntimePlatform::IPhonePlayer) {
        co_await WaitUntilWithTimeout(
            [] {
                const VanGmConfig* c = Config();
                return c && c->IsAdvertisingIdReceived();
            },
            5)
            .Wait();
    }
    // The local handle keeps this configuration alive across the request below, even if SetConfig
    // or Reset drops the static one while the routine is suspended.
    const std::shared_ptr<VanGmConfig> config = _config;
    if (!config) {
        co_return;
    }
    const std::string advertisingId = config->AdvertisingId();
    // The secret key stays out of the log.
    Log.Debug("GameId: " + std::to_string(config->GameId()) +
              ", Platform: " + std::to_string(config->PlatformId()) + ", DeviceId: " + config->DeviceId() +
              ", AdvertisingId: " + advertisingId + ", UserAge: " + std::to_string(config->UserAge()) +
              ", Lang: " + config->Language() + ", DeviceModel: " + config->DeviceModel() +
              ", DeviceOs: " + config->DeviceOs());

    platform::HttpForm form = CreateRequest();
    form.Add("platform", std::to_string(config->PlatformId()));
    form.Add("environment", std::to_string(config->Environment()));
    form.Add("deviceId", config->DeviceId());
    form.Add("userAge", std::to_string(config->UserAge()));
    form.Add("lang", config->Language());
    form.Add("deviceModel", config->DeviceModel());
    form.Add("deviceOs", config->DeviceOs());
    form.Add("clientVersion", detail::FormatFloat(config->ClientVersion()));
    // Remembers whether this very request carried the id, because another id may be stored before
    // the answer arrives.
    bool advertisingIdSent = false;
    if (!advertisingId.empty()) {
        form.Add("advertiserId", advertisingId);
        advertisingIdSent = true;
    }

    platform::HttpRequestOptions options;
    options.chunkedTransfer = false;
    Log.Debug("Sending INITIALIZATION request to server: " + VanGmTrackerUrl);
    // The first attempt gets 5 s to answer. After a failure the attempts get 10 s, and the status
    // moves on from Initializing to show that this is a retry.
    if (_failedOnce) {
        SetStatus(Status::RetryingToSolveConnectionProblems);
        options.timeoutSeconds = 10;
    } else {
        options.timeoutSeconds = 5;
    }
    auto request = VanGmTransport::Post(VanGmTrackerUrl + "/initialize", form, options);
    co_await VanGmTransport::Completion(request);
    Log.Debug("Received initialization response.");

    bool accepted = false;
    InitializeAnswer answer;
    if (request->ResponseCode() == 200) {
        accepted = ReadInitializeAnswer(request->Body(), answer);
        // Moved even when the answer is rejected, so Parameters() shows the last body read with
        // status 200. The other fields of `answer` were filled beforehand and do not depend on it.
        // With another HTTP status the earlier parameters stay.
        _parameters = std::move(answer.parameters);
    }
    if (!accepted) {
        Log.Error("Initialization FAILED!\nresponseCode: " + std::to_string(request->ResponseCode()) +
                  "\nerror: " + request->Error() + "\ntext: " + request->Body());
        OnInitializationFailed();
        co_return;
    }

    // From here on IsInitialized() is true. SetServerTime below needs this to log the server's
    // clock, and a DoAfterInitialized call made inside an Initialized subscriber runs its action
    // at once.
    _playerId = answer.playerId;
    if (answer.abTestId) {
        config->SetAbTestId(*answer.abTestId);
        config->SetAbTestGroup(answer.abTestGroup);
    }
    if (advertisingIdSent) {
        config->SetIsAdvertisingIdUpdated(true);
    }
    if (answer.gameSettings) {
        _gameSettings.CopyFrom(*answer.gameSettings);
    } else {
        Log.Error("Initialization response holds no readable \"gameSettings\"; the local game settings stay");
    }
    if (answer.serverTimeMs) {
        SetServerTime(DateTimeExtensions::FromUnixTimestamp(*answer.serverTimeMs));
    }
    // Raised after the settings and the server time are in place, so queued actions see the merged
    // state. Status() still gives the earlier status while they run.
    Initialized.Invoke(_parameters, _gameSettings);
    SetStatus(Status::Initialized);
    Log.Debug("Initialization to GM server completed! PlayerId: " + std::to_string(_playerId),
              "InitializeRoutine");
}

// Only the envelope and "playerId" can make the answer fail. The remaining fields are optional,
// and an unreadable one falls back to 0 or stays absent.
bool VanGm::ReadInitializeAnswer(std::string_view body, InitializeAnswer& answer) {
    answer = InitializeAnswer{};
    if (!VanGmHelper::GetServerResult(body, answer.parameters)) {
        return false;
    }
    const nlohmann::json& parameters = answer.parameters;
    std::optional<int64_t> playerId;
    if (auto it = parameters.find("playerId"); it != parameters.end()) {
        playerId = VanGmHelper::ToInt64(*it);
    }
    if (!playerId) {
        // Without a player id nothing can be sent; the answer counts as a failed attempt.
        Log.Error("Initialization response holds no integer \"playerId\"");
        return false;
    }
    answer.playerId = *playerId;
    // The key's presence alone makes the test id count: an unreadable value is stored as 0 and
    // still reaches the configuration, whereas a missing key leaves the configuration's test id
    // and group alone.
    if (auto it = parameters.find("abTestId"); it != parameters.end()) {
        answer.abTestId = VanGmHelper::ToInt32(*it).value_or(0);
        const auto group = parameters.find("abTestGroup");
        answer.abTestGroup = group != parameters.end() ? VanGmHelper::ToInt32(*group).value_or(0) : 0;
    }
    // Starts as null and becomes an object only if one of the two accepted forms reads, so the
    // check further down also covers a missing key, broken text and values of other types.
    nlohmann::json serverSettings;
    if (auto it = parameters.find(GameSettingsKey); it != parameters.end()) {
        if (it->is_string()) {
            auto parsed = platform::Json::Parse(it->get<std::string>());
            if (parsed && parsed->is_object()) {
                serverSettings = std::move(parsed).Value();
            }
        } else if (it->is_object()) {
            serverSettings = *it;
        }
    }
    if (serverSettings.is_object()) {
        answer.gameSettings = VanGmGameSettings::FromJson(serverSettings);
    }
    if (auto it = parameters.find(ServerTimeKey); it != parameters.end()) {
        answer.serverTimeMs = VanGmHelper::ToInt64(*it);
    }
    return true;
}

void VanGm::OnInitializationFailed() {
    _failedOnce = true;
    // The action reads _config when the delay ends, so a configuration set in the meantime is the
    // one used. Initialize then goes through its checks again, including the wait for a
    // connection.
    CoroutineController::DoAfterGivenTime(RetryIntervalInSeconds, [] { Initialize(_config); });
    SetStatus(Status::Failed);
}

void VanGm::DoAfterInitialized(std::function<void(const nlohmann::json&, const VanGmGameSettings&)> action) {
    if (IsInitialized()) {
        if (action) {
            action(_parameters, _gameSettings);
        }
        return;
    }
    // The handler needs its own token to unsubscribe, but the token exists only after Subscribe
    // returns. Both therefore share one heap slot, which is filled by the assignment below.
    auto token = std::make_shared<platform::EventToken>();
    *token = Initialized.Subscribe([token, action = std::move(action)](const nlohmann::json& parameters,
                                                                       const VanGmGameSettings& settings) {
        Initialized.Unsubscribe(*token);
        if (action) {
            action(parameters, settings);
        }
    });
}

void VanGm::DoAfterInitialized(std::function<void()> action) {
    // The two-parameter lambda selects the other overload. The wrapper itself is never empty, so
    // an empty `action` has to be caught inside it.
    DoAfterInitialized([action = std::move(action)](const nlohmann::json&, const VanGmGameSettings&) {
        if (action) {
            action();
        }
    });
}

void VanGm::OpenStorePage() {
    const std::string& id = _gameSettings.AppStoreId();
    if (platform::Device::Platform() == platform::RuntimePlatform::Android) {
        platform::Device::OpenUrl("https://play.google.com/store/apps/details?id=" + id);
    } else {
        platform::Device::OpenUrl("https://apps.apple.com/app/id" + id);
    }
}

// Without a configuration the form still has its three fields, with an empty key and a game id of
// 0.
platform::HttpForm VanGm::CreateRequest() {
    platform::HttpForm form;
    form.Add("clientApiVersion", detail::FormatDouble(_clientApiVersion));
    form.Add("secretKey", _config ? _config->SecretKey() : std::string());
    form.Add("gameId", std::to_string(_config ? _config->GameId() : 0));
    return form;
}

void VanGm::Reset() {
    // Subscribers go first, so nothing done further down can reach them through these two events.
    Initialized.Clear();
    StatusChanged.Clear();
    VanGmControllerBase::Reset();
    VanGmIDFAController::Reset();
    VanGmConfig::AdvertisingIdReceived.Clear();
    InternetConnectionController::Reset();
    ClientObjects& objects = Objects();
    // Destroyed in the reverse of the order in which the constructor creates them, with the remote
    // settings last. Remote variables that hold the provider weakly find it gone, unless another
    // shared handle still keeps it.
    objects.playerProgress.reset();
    objects.liveTune.reset();
    objects.reporting.reset();
    objects.remoteSettings.reset();
    VanGmRemoteSettings::ClearSettings();
    VanGmReporting::ClearAppsFlyerAttributionParameters();
    VanGmTransport::Reset();
    _playerId = 0;
    // Assigned directly instead of through SetStatus, so a reset raises no StatusChanged.
    _status = InitializationStatus::NotStarted;
    _failedOnce = false;
    _parameters = nlohmann::json();
    _gameSettings = VanGmGameSettings();
    _serverClientTimeDiff = std::chrono::milliseconds{0};
    _serverTime = DateTime{};
    _config.reset();
    VanGmTrackerUrl.clear();
    SimulatePlatform = 0;
}

} // namespace vantor
