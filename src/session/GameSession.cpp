/*
 * Runs one game from start-up to teardown. Start reads what can fail and installs the scene, Boot
 * loads it, Frame drives it and Teardown releases everything, with three flags deciding which
 * calls still act. The wiring functions fill the static slots of ScreenBindings and
 * GameLoopServices, through which screens and game loop reach analytics and the backend.
 * Preferences and the HTTP client are bound process-wide as plain pointers while the session owns
 * the objects, so the order of release matters.
 */
#include "session/GameSession.h"

#include "analytics/VanAnalyticsController.h"
#include "analytics/VanAnalyticsSettings.h"
#include "analytics/VanAnalyticsStartup.h"
#include "analytics/VanGMAppsFlyerController.h"
#include "backend/VanGm.h"
#include "backend/VanGmConfig.h"
#include "backend/VanGmController.h"
#include "backend/VanGmIDFAController.h"
#include "backend/VanGmPlayerProgress.h"
#include "backend/VanGmRemoteSettings.h"
#include "backend/VanGmSettingsFile.h"
#include "content/ContentDir.h"
#include "data/player/PlayerData.h"
#include "data/stats/PlayerStats.h"
#include "debug/SROptions.h"
#include "flow/GameLoopServices.h"
#include "flow/HeadlessBot.h"
#include "foundation/InternetConnectionController.h"
#include "foundation/VanLog.h"
#include "platform/http/HttpClient.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/StaticState.h"
#include "platform/services/OutsideSdks.h"
#include "platform/time/Random.h"
#include "screens/ScreenBindings.h"

#include <functional>
#include <map>
#include <utility>
#include <variant>

namespace stompix {

namespace {

// The screens' and the game loop's analytics and attribution events go to the analytics
// controller and the attribution controller.
void WireAnalytics() {
    GameLoopServices::ReportFirstLevelCompleted = [] {
        vantor::VanAnalyticsController::ReportFirstLevelCompleted();
    };
    ScreenBindings::AnalyticsEvent = [](const std::string& name,
                                        const ScreenBindings::AnalyticsParams& params) {
        // The visitor is generic, so a parameter enters the JSON object with the type it holds in
        // the variant: a number stays a number instead of becoming text.
        vantor::AnalyticsParameters parameters = vantor::AnalyticsParameters::object();
        for (const auto& entry : params) {
            const std::string& key = entry.first; // named: older compilers cannot capture a binding
            std::visit([&parameters, &key](const auto& v) { parameters[key] = v; }, entry.second);
        }
        vantor::VanAnalyticsController::Report(name, std::nullopt, parameters);
    };
    ScreenBindings::AttributionEvent = [](const std::string& name,
                                          const std::map<std::string, std::string>& values) {
        vantor::VanGMAppsFlyerController::Report(name, {values.begin(), values.end()});
    };
}

// The screens and the game loop meet the backend client: its update demand, the tracking
// authorization, its readiness gates, its A/B assignment, remote settings, the store page and
// the level progress.
void WireBackend() {
    ScreenBindings::UpdateRequired = &vantor::VanGmControllerBase::UpdateRequired;
    ScreenBindings::IDFACustomUiAuthorizationInitiated =
        &vantor::VanGmIDFAController::IDFACustomUiAuthorizationInitiated;
    ScreenBindings::RequestAuthorization = [](bool atStart, bool isInitial) {
        vantor::VanGmIDFAController::RequestAuthorization(atStart, isInitial);
    };
    ScreenBindings::ExecuteAuthorizationCallback = [] { vantor::VanGmIDFAController::ExecuteCallback(); };
    ScreenBindings::DoAfterBackendInitialized = [](std::function<void()> action) {
        vantor::VanGm::DoAfterInitialized(std::move(action));
    };
    // The configuration is looked up at each call, and the id is 0 while there is none.
    ScreenBindings::AbTestId = [] {
        return vantor::VanGm::Config() ? vantor::VanGm::Config()->AbTestId() : 0;
    };
    ScreenBindings::AbTestGroup = [] {
        return vantor::VanGm::Config() ? vantor::VanGm::Config()->AbTestGroup() : 0;
    };
    ScreenBindings::OpenStorePage = [] { vantor::VanGm::OpenStorePage(); };
    ScreenBindings::ConnectivityStatusChanged = &vantor::InternetConnectionController::StatusChanged;
    // The caller's default is returned in two cases: the settings have not arrived, or they lack
    // the key. The answer for one key can therefore change during a run.
    ScreenBindings::RemoteString = [](const std::string& key, const std::string& defaultValue) {
        vantor::VanGmRemoteSettings* settings = vantor::VanGm::RemoteSettings();
        return settings->IsRemoteSettingsReceived() && settings->HasKey(key)
                   ? settings->GetString(key, defaultValue)
                   : defaultValue;
    };
    // The game loop waits on the controller's gate, whereas the screens above go through VanGm.
    GameLoopServices::DoAfterBackendInitialized = [](std::function<void()> action) {
        vantor::VanGmControllerBase::DoAfterInitialized(std::move(action));
    };
    GameLoopServices::StartProgress = [] {
        if (vantor::VanGmPlayerProgress* progress = vantor::VanGm::PlayerProgress()) {
            progress->StartProgress();
        }
    };
    GameLoopServices::StopProgress = [](int status) {
        if (vantor::VanGmPlayerProgress* progress = vantor::VanGm::PlayerProgress()) {
            progress->StopProgress(status);
        }
    };
}

} // namespace

// The reset comes before the engine is created, so that it cannot wipe anything the new engine
// sets up.
GameSession::GameSession(GameSessionOptions options) : _options(std::move(options)) {
    if (_options.contentDir.empty()) {
        _options.contentDir = ContentDir::Default();
    }
    platform::StaticState::ResetAll();
    _engine = std::make_unique<platform::Engine>();
}

GameSession::~GameSession() {
    Teardown();
}

// Preferences are bound before the player's record is set up, and the scene is installed only once
// content and services have loaded. _started is set before the first step that can fail, so a
// failed Start cannot be repeated on the same session.
bool GameSession::Start(std::string& error) {
    if (_started || _tornDown) {
        error = "the session has already started";
        return false;
    }
    _started = true;
    vantor::VanLog::IsDebugModeOn = _options.logDebug;
    platform::AttributionSdk::Instance().SetDataDirectory(_options.dataDir.string());
    _store = platform::PrefsStore::Open(_options.dataDir / platform::PrefsStore::FileName);
    platform::Prefs::Bind(_store.get());
    platform::Random::InitState(_options.seed);
    PlayerData::AddStats(_stats);
    PlayerStats::Initialize(_stats);

    // Wrong content stops start-up with the file, the JSON path and what was expected.
    if (!_options.content) {
        // Load reports failure by a non-empty text. It fills a local, so half-read content never
        // reaches _options.
        GameScene::Content content;
        if (std::string e = GameScene::Load(content, _options.contentDir); !e.empty()) {
            error = std::move(e);
            return false;
        }
        _options.content = std::move(content);
    }
    if (!LoadServices(error)) {
        return false;
    }
    GameScene::Install(*_engine, *_options.content);
    _ready = true;
    return true;
}

// Analytics, attribution and the social SDK start with the first scene, and so do the debug
// options; the backend's settings and HTTP client are ready before the scene loads.
bool GameSession::LoadServices(std::string& error) {
    const auto analytics = vantor::VanAnalyticsSettings::Load(_options.contentDir / "analytics.json", error);
    if (!analytics) {
        return false;
    }
    vantor::VanAnalyticsStartup::Install(*_engine, *analytics);
    _engine->AddLoadHook(platform::LoadPhase::AfterSceneLoad, [] { SROptions::OnStartup(); });
    WireAnalytics();
    // Leaving here keeps _backend null, so Boot creates no backend controller.
    if (!_options.backend) {
        return true;
    }
    auto backend = vantor::VanGmSettingsFile::Load(_options.contentDir / "backend.json", error);
    if (!backend) {
        return false;
    }
    // Overrides go in before the HTTP client is set up, so that a CA file given in the options is
    // the one copied into extraCaFile below.
    backend->ApplyOverrides(_options.backendUrl, _options.caFile);
    // Kept in the session because Boot still needs the settings after this function has returned.
    _backend = std::make_unique<vantor::VanGmSettingsFile>(std::move(*backend));
    platform::HttpClientSettings http;
    http.extraCaFile = _backend->CaFile; // a development server's own CA
    _backendHttp = std::make_unique<platform::HttpClient>(http);
    platform::HttpClient::Bind(_backendHttp.get());
    WireBackend();
    return true;
}

// _tornDown is tested before _engine is used: Teardown releases the engine but leaves _ready true,
// so a late call would otherwise go through a null pointer. A second Boot returns false because
// the engine has already booted.
bool GameSession::Boot() {
    if (!_ready || _tornDown || _engine->Booted()) {
        return false;
    }
    if (!_engine->Boot(GameScene::Name)) {
        return false;
    }
    if (_backend) {
        // The game controller is already waiting on the controller's readiness gate.
        vantor::VanGmController::Create(*_backend);
        vantor::VanGmIDFAController::Initialize();
    }
    return true;
}

// The flag is set after AddComponent returns, so code run while the component is being added still
// sees the default.
HeadlessBot* GameSession::AddBot(bool buyUpgrades) {
    auto* bot = platform::GameObject::Create("HeadlessBot")->AddComponent<HeadlessBot>();
    bot->BuyUpgrades = buyUpgrades;
    return bot;
}

void GameSession::Frame(float realDeltaSeconds) {
    if (_ready && !_tornDown) {
        _engine->Frame(realDeltaSeconds);
    }
}

// With the engine gone the answer is true, so a frame loop still running after Teardown ends.
bool GameSession::QuitRequested() const {
    return !_engine || _engine->QuitRequested();
}

// The engine shuts down first, while preferences and HTTP client are still bound, since the last
// save and requests in flight need them. Each binding is cleared before its object is destroyed,
// so no dangling pointer stays behind.
void GameSession::Teardown() {
    if (_tornDown) {
        return;
    }
    // Set before the work, so that a call made during the shutdown, or later by the destructor,
    // returns at once.
    _tornDown = true;
    _engine->Shutdown();
    platform::StaticState::ResetAll();
    _engine.reset();
    platform::Prefs::Bind(nullptr);
    _store.reset();
    // Only this session's client is unbound; another one bound in the meantime stays.
    if (platform::HttpClient::Current() == _backendHttp.get()) {
        platform::HttpClient::Bind(nullptr);
    }
    _backendHttp.reset();
}

} // namespace stompix
