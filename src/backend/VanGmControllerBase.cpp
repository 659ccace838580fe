/*
 * Joins the engine's lifecycle callbacks to the backend client and republishes them as static
 * events. OnAwake builds the client, hooks HTTP polling into the frame loop and subscribes to
 * quality changes; Start then creates the configuration and puts the authorization and version
 * checks behind the readiness gate. Readiness is a static flag set from a remote-settings
 * callback, so waiting code needs no controller instance. OnDestroy undoes the quality
 * subscription and the poll hook, while subscribers of the static events stay until they
 * unsubscribe or Reset clears them.
 */
#include "backend/VanGmControllerBase.h"

#include "backend/VanGm.h"
#include "backend/VanGmConfig.h"
#include "backend/VanGmIDFAController.h"
#include "backend/VanGmLiveTune.h"
#include "backend/VanGmRemoteSettings.h"
#include "backend/VanGmTransport.h"
#include "backend/detail/InvariantText.h"
#include "foundation/CoroutineController.h"
#include "foundation/InternetConnectionController.h"
#include "platform/device/Device.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace vantor {

using platform::Device;
using platform::Prefs;

platform::Event<> VanGmControllerBase::Initialized;
platform::Event<bool> VanGmControllerBase::PauseStateChanged;
platform::Event<bool> VanGmControllerBase::FocusStateChanged;
platform::Event<> VanGmControllerBase::ApplicationQuit;
platform::Event<> VanGmControllerBase::UpdateRequired;
platform::Event<int, int> VanGmControllerBase::ResolutionChanged;

namespace {

// The simple name of the object's most derived class ("VanGmController").
std::string ConcreteClassName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter; if it fails, the
    // raw type name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // rfind gives the position of the first of the two colons, so adding 2 skips both; a name
    // without a scope is kept whole.
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace

VanGmControllerBase::VanGmControllerBase(int32_t gameId, std::string secretKey, GameSettings gameSettings)
    : _gameId(gameId), _secretKey(std::move(secretKey)), _gameSettings(std::move(gameSettings)) {}

VanGmControllerBase::~VanGmControllerBase() = default;

void VanGmControllerBase::SetIsInitialized(bool value) {
    if (_isInitialized == value) {
        return;
    }
    // The flag changes before the event is raised because handlers, such as the one in
    // DoAfterInitialized, read it to learn the new state.
    _isInitialized = value;
    Initialized.Invoke();
}

void VanGmControllerBase::DoAfterInitialized(std::function<void()> action) {
    if (_isInitialized) {
        if (action) {
            action();
        }
        return;
    }
    // The handler needs its own token to unsubscribe, but the token is known only after Subscribe
    // returns. Sharing it through a pointer lets the assignment reach the copy the handler already
    // holds.
    auto token = std::make_shared<platform::EventToken>();
    *token = Initialized.Subscribe([token, action = std::move(action)] {
        // Initialized is also raised when the flag turns false; the action then stays queued for
        // the next change.
        if (!_isInitialized) {
            return;
        }
        // Unsubscribing comes before the call, so an action that raises Initialized again does not
        // run a second time.
        Initialized.Unsubscribe(*token);
        if (action) {
            action();
        }
    });
}

bool VanGmControllerBase::IsCustomBuildNumberUsageForced() {
    // Only a stored 1 counts as true; a missing key reads 0 and so false.
    return Prefs::GetInt("IsCustomBuildNumberUsageForced", 0) == 1;
}
void VanGmControllerBase::SetIsCustomBuildNumberUsageForced(bool value) {
    Prefs::SetInt("IsCustomBuildNumberUsageForced", value ? 1 : 0);
}
float VanGmControllerBase::CustomBuildNumber() {
    return Prefs::GetFloat("CustomBuildNumber", 0.0f);
}
void VanGmControllerBase::SetCustomBuildNumber(float value) {
    Prefs::SetFloat("CustomBuildNumber", value);
}

void VanGmControllerBase::OnAwake() {
    platform::GameObject::DontDestroyOnLoad(&gameObject());
    _firstFrame = true;
    // The log starts out with the base's name. Here the object is fully constructed, so typeid
    // yields the derived class, which it would not do inside the base constructor.
    Log = VanLog(ConcreteClassName(typeid(*this)), DebugLevels::Debug);

    // The callbacks below may run after this component is gone, so they hold a Ref and test it
    // instead of capturing this.
    platform::Ref<VanGmControllerBase> self(this);
    CoroutineController::DoAfterFixedUpdate([self] {
        if (VanGmControllerBase* controller = self.Get()) {
            controller->_firstFrame = false;
            controller->Log.Debug("First frame finished!");
        }
    });

    InternetConnectionController::Initialize();

    // Certificates are checked by the HTTP layer's standard validation for every request of the
    // process; what is left here is to make sure the client exists and is polled every frame.
    VanGmTransport::Client();
    if (platform::Engine* engine = platform::Engine::Current()) {
        // Without a running engine no hook is added and _pollHook stays -1, which tells OnDestroy
        // that there is nothing to remove.
        _pollHook = engine->AddHook(platform::FramePhase::Input, [] { VanGmTransport::Client().Poll(); });
    }

    std::string storeId;
    switch (Device::Platform()) {
    case platform::RuntimePlatform::Android:
        storeId = Device::BundleId();
        break;
    case platform::RuntimePlatform::IPhonePlayer:
        storeId = _gameSettings.AppStoreId;
        break;
    default:
        break;
    }
    // The temporary is discarded at once. Its construction has to stay ahead of the LiveTune()
    // call below, whose result is used without a null check.
    VanGm{VanGmGameSettings(storeId, _gameSettings.LegacyMarketingEnabled, _gameSettings.SubscriptionEnabled,
                            _gameSettings.PersistentProgressEnabled)};

    _qualityToken = VanGm::LiveTune()->QualitySettingsApplied.Subscribe([self](int q) {
        if (VanGmControllerBase* controller = self.Get()) {
            controller->OnQualitySettingsApplied(q);
        }
    });
}

void VanGmControllerBase::Start() {
    Initialize();
    platform::Ref<VanGmControllerBase> self(this);
    // If readiness already arrived during Initialize, this runs at once; otherwise it waits for
    // the event.
    DoAfterInitialized([self] {
        VanGmControllerBase* controller = self.Get();
        if (!controller) {
            return;
        }
        if (controller->IdfaAuthenticationOnInitialize.Value) {
            VanGmIDFAController::TryToInitiateAuthorization(true, true, nullptr);
        }
        // Comparing with an optional holding true means that an unknown answer (nullopt) does not
        // raise UpdateRequired.
        if (controller->IsUpdateRequired() == std::optional<bool>(true)) {
            controller->Log.Error("Min Client Version requirement does NOT satisfied!");
            UpdateRequired.Invoke();
        }
    });
}

void VanGmControllerBase::Initialize() {
    Log.Debug("Initializing");
    auto config = std::make_shared<VanGmConfig>(_gameId, _secretKey);
    // Registered before the client starts initializing, so the callback is in place however soon
    // the settings arrive. It captures nothing and touches only static state, so it does not
    // depend on this controller's lifetime.
    VanGm::RemoteSettings()->DoAfterInitialized([] { SetIsInitialized(true); });
    VanGm::Initialize(config);
}

std::optional<bool> VanGmControllerBase::IsUpdateRequired() {
    VanGmConfig* config = VanGm::Config();
    if (!VanGm::IsInitialized() || !config) {
        Log.Error("Vantor GM is not initialized yet!");
        return std::nullopt;
    }
    const float clientVersion = config->ClientVersion();
    const float minimum = VanGm::GameSettings().MinClientVersion();
    Log.Debug("ClientVersion: " + detail::FormatFloat(clientVersion));
    Log.Debug("MinClientVersion: " + detail::FormatFloat(minimum));
    // The comparison is strict: a minimum of 2 with client version 2 needs no update, while a
    // minimum of 3 does.
    return minimum > clientVersion;
}

void VanGmControllerBase::OnQualitySettingsApplied(int qualitySetting) {
    VanGmLiveTune* liveTune = VanGm::LiveTune();
    if (!liveTune) {
        return;
    }
    const float multiplier = static_cast<float>(qualitySetting + 8) / 18.0f;
    Log.Debug("QualitySetting: " + std::to_string(qualitySetting) +
                  "Multiplier: " + detail::FormatFloat(multiplier),
              "ApplyQualitySettings");
    // Scaling starts from the initial size, not the current one, so repeated changes do not
    // compound. Halves go to the even number: quality 1 gives 9 / 18 = 0.5, and a width of 1125
    // becomes 562.5, then 562.
    const int width = detail::RoundHalfEven(multiplier * static_cast<float>(liveTune->InitialWidth()));
    const int height = detail::RoundHalfEven(multiplier * static_cast<float>(liveTune->InitialHeight()));
    Device::SetScreenSize(width, height);
    Log.Debug("Resolution is set. W: " + std::to_string(width) + ", H: " + std::to_string(height));
    // The comparison is with the initial size, not the previous one: going back to quality 10 sets
    // the full resolution again but raises no event.
    if (width != liveTune->InitialWidth() || height != liveTune->InitialHeight()) {
        Log.Debug("Resolution is changed!");
        ResolutionChanged.Invoke(width, height);
    }
}

void VanGmControllerBase::OnApplicationPause(bool pauseStatus) {
    Log.Debug(std::string("OnApplicationPause: ") + (pauseStatus ? "True" : "False"));
    // Only going into pause stamps the time; a resume leaves the stored value alone. A pause
    // during the first frame is neither stamped nor passed on.
    if (pauseStatus && !_firstFrame) {
        if (VanGmConfig* config = VanGm::Config()) {
            config->SetLastActiveAt(DateTimeExtensions::UtcNow());
        }
    }
    if (_firstFrame) {
        Log.Debug("On first frame. Will not fire Pause event.");
        return;
    }
    PauseStateChanged.Invoke(pauseStatus);
}

void VanGmControllerBase::OnApplicationFocus(bool hasFocus) {
    Log.Debug(std::string("OnApplicationFocus: ") + (hasFocus ? "True" : "False"));
    if (_firstFrame) {
        Log.Debug("On first frame. Will not fire Focus event.");
        return;
    }
    FocusStateChanged.Invoke(hasFocus);
}

void VanGmControllerBase::OnApplicationQuit() {
    // Unlike a pause, quitting is stamped even during the first frame, and before subscribers run,
    // so they see the updated time.
    if (VanGmConfig* config = VanGm::Config()) {
        config->SetLastActiveAt(DateTimeExtensions::UtcNow());
    }
    ApplicationQuit.Invoke();
}

void VanGmControllerBase::OnDestroy() {
    if (VanGmLiveTune* liveTune = VanGm::LiveTune()) {
        liveTune->QualitySettingsApplied.Unsubscribe(_qualityToken);
    }
    if (_pollHook >= 0) {
        // The engine may already be gone at this point; the id is cleared either way, so a second
        // call does nothing.
        if (platform::Engine* engine = platform::Engine::Current()) {
            engine->RemoveHook(_pollHook);
        }
        _pollHook = -1;
    }
}

void VanGmControllerBase::Reset() {
    // Written directly rather than through SetIsInitialized, so no subscriber is notified.
    // Clearing Initialized also drops actions still queued by DoAfterInitialized, which then do
    // not run.
    _isInitialized = false;
    Initialized.Clear();
    PauseStateChanged.Clear();
    FocusStateChanged.Clear();
    ApplicationQuit.Clear();
    UpdateRequired.Clear();
    ResolutionChanged.Clear();
}

} // namespace vantor
