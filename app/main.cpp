// The game's entry point: reads the command line, prepares the data directory and the log,
// boots the engine and runs frames until the frame budget is spent or the game quits.
#include "AppOptions.h"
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
#include "content/levels/GameScene.h"
#include "data/player/PlayerData.h"
#include "debug/DebugOptionsCommand.h"
#include "debug/SROptions.h"
#include "flow/FakeCursor.h"
#include "flow/GameLoopServices.h"
#include "flow/HeadlessBot.h"
#include "foundation/InternetConnectionController.h"
#include "foundation/VanLog.h"
#include "platform/http/HttpClient.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/DataDir.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/Engine.h"
#include "platform/services/OutsideSdks.h"
#include "platform/services/ServiceRecorder.h"
#include "platform/time/Random.h"
#include "platform/time/Time.h"
#include "screens/ScreenBindings.h"
#include "screens/navigation/Nav.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#if STOMPIX_HAS_GFX
#include "platform_gfx/Desktop.h"
#endif

namespace {

std::atomic<bool> g_interrupted{false};

void OnSignal(int) {
    g_interrupted = true;
}

} // namespace

int main(int argc, char** argv) {
    using namespace platform;
    stompix::app::AppOptions options;
    if (auto exitCode = stompix::app::ParseOptions(argc, argv, options)) {
        return *exitCode;
    }

    const auto prepared = DataDir::Prepare(options.dataDir);
    if (!prepared) {
        return 1; // the reason has been logged
    }
    const std::filesystem::path dataDir = *prepared;
    Log::SetFile((dataDir / "stompix.log").string());
    ServiceRecorder::Instance().Open((dataDir / "events.jsonl").string());
    ServiceRecorder::Instance().SetDebugLines(options.logDebug);
    vantor::VanLog::IsDebugModeOn = options.logDebug;
    AttributionSdk::Instance().SetDataDirectory(dataDir.string());
    const std::unique_ptr<PrefsStore> prefs = PrefsStore::Open(dataDir / PrefsStore::FileName);
    Prefs::Bind(prefs.get());

    const uint64_t seed = options.seed.value_or(
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    Random::InitState(seed);
    Log::Info("Stompix " STOMPIX_VERSION " starting; data in " + dataDir.string() + "; seed " +
              std::to_string(seed));

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    // Wrong content stops start-up with the file, the JSON path and what was expected.
    stompix::GameScene::Content content;
    if (const std::string error = stompix::GameScene::Load(content); !error.empty()) {
        Log::Error("Content: " + error);
        std::fprintf(stderr, "stompix: content: %s\n", error.c_str());
        Prefs::Bind(nullptr);
        return 1;
    }

    std::unique_ptr<HttpClient> backendHttp; // the backend's HTTP client outlives the engine
    Engine engine;
    // Analytics, attribution and the social SDK start with the first scene; so do the debug options.
    std::string analyticsError;
    const auto analytics = vantor::VanAnalyticsSettings::Load(
        std::filesystem::path(STOMPIX_CONTENT_DIR) / "analytics.json", analyticsError);
    if (!analytics) {
        Log::Error("Content: " + analyticsError);
        std::fprintf(stderr, "stompix: content: %s\n", analyticsError.c_str());
        Prefs::Bind(nullptr);
        return 1;
    }
    vantor::VanAnalyticsStartup::Install(engine, *analytics);
    engine.AddLoadHook(LoadPhase::AfterSceneLoad, [] { stompix::SROptions::OnStartup(); });
    stompix::GameLoopServices::ReportFirstLevelCompleted = [] {
        vantor::VanAnalyticsController::ReportFirstLevelCompleted();
    };
    stompix::ScreenBindings::AnalyticsEvent = [](const std::string& name,
                                                 const stompix::ScreenBindings::AnalyticsParams& params) {
        vantor::AnalyticsParameters parameters = vantor::AnalyticsParameters::object();
        for (const auto& [key, value] : params) {
            std::visit([&parameters, &key](const auto& v) { parameters[key] = v; }, value);
        }
        vantor::VanAnalyticsController::Report(name, std::nullopt, parameters);
    };
    stompix::ScreenBindings::AttributionEvent = [](const std::string& name,
                                                   const std::map<std::string, std::string>& values) {
        vantor::VanGMAppsFlyerController::Report(name, {values.begin(), values.end()});
    };
    // The game-management backend. Headless play uses it only when asked (--backend-url), so
    // that without one a seed replays the same game whatever the network does.
    std::optional<vantor::VanGmSettingsFile> backend;
    if (!options.headless || !options.backendUrl.empty()) {
        std::string backendError;
        backend = vantor::VanGmSettingsFile::Load(std::filesystem::path(STOMPIX_CONTENT_DIR) / "backend.json",
                                                  backendError);
        if (!backend) {
            Log::Error("Content: " + backendError);
            std::fprintf(stderr, "stompix: content: %s\n", backendError.c_str());
            Prefs::Bind(nullptr);
            return 1;
        }
        backend->ApplyOverrides(options.backendUrl, options.caFile);
        HttpClientSettings httpSettings;
        httpSettings.extraCaFile = backend->CaFile; // --ca-file: a development server's own CA
        httpSettings.workDirectory = dataDir;
        backendHttp = std::make_unique<HttpClient>(httpSettings);
        HttpClient::Bind(backendHttp.get());
        stompix::ScreenBindings::UpdateRequired = &vantor::VanGmControllerBase::UpdateRequired;
        stompix::ScreenBindings::IDFACustomUiAuthorizationInitiated =
            &vantor::VanGmIDFAController::IDFACustomUiAuthorizationInitiated;
        stompix::ScreenBindings::RequestAuthorization = [](bool atStart, bool isInitial) {
            vantor::VanGmIDFAController::RequestAuthorization(atStart, isInitial);
        };
        stompix::ScreenBindings::ExecuteAuthorizationCallback = [] {
            vantor::VanGmIDFAController::ExecuteCallback();
        };
        stompix::ScreenBindings::DoAfterBackendInitialized = [](std::function<void()> action) {
            vantor::VanGm::DoAfterInitialized(std::move(action));
        };
        stompix::ScreenBindings::AbTestId = [] {
            return vantor::VanGm::Config() ? vantor::VanGm::Config()->AbTestId() : 0;
        };
        stompix::ScreenBindings::AbTestGroup = [] {
            return vantor::VanGm::Config() ? vantor::VanGm::Config()->AbTestGroup() : 0;
        };
        stompix::ScreenBindings::OpenStorePage = [] { vantor::VanGm::OpenStorePage(); };
        stompix::ScreenBindings::ConnectivityStatusChanged =
            &vantor::InternetConnectionController::StatusChanged;
        stompix::ScreenBindings::RemoteString = [](const std::string& key, const std::string& defaultValue) {
            vantor::VanGmRemoteSettings* settings = vantor::VanGm::RemoteSettings();
            return settings->IsRemoteSettingsReceived() && settings->HasKey(key)
                       ? settings->GetString(key, defaultValue)
                       : defaultValue;
        };
        stompix::GameLoopServices::DoAfterBackendInitialized = [](std::function<void()> action) {
            vantor::VanGmControllerBase::DoAfterInitialized(std::move(action));
        };
        stompix::GameLoopServices::StartProgress = [] {
            if (vantor::VanGmPlayerProgress* progress = vantor::VanGm::PlayerProgress()) {
                progress->StartProgress();
            }
        };
        stompix::GameLoopServices::StopProgress = [](int status) {
            if (vantor::VanGmPlayerProgress* progress = vantor::VanGm::PlayerProgress()) {
                progress->StopProgress(status);
            }
        };
    }
    stompix::GameScene::Install(engine, content);
    if (!engine.Boot(stompix::GameScene::Name)) {
        return 1;
    }
    if (backend) {
        // The game controller is already waiting on the controller's readiness gate.
        vantor::VanGmController::Create(*backend);
        vantor::VanGmIDFAController::Initialize();
    }

    int64_t frame = 0;
    int exitCode = 0;
#if STOMPIX_HAS_GFX
    if (!options.headless) {
        platform_gfx::Desktop desktop;
        platform_gfx::DesktopOptions desktopOptions;
        desktopOptions.window.width = options.width;
        desktopOptions.window.height = options.height;
        // A screenshot without a display renders offscreen: the same picture as a window.
        desktopOptions.window.offscreenWithoutDisplay = !options.screenshot.empty();
        const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
        if (!hasDisplay && !options.screenshot.empty()) {
            desktopOptions.sound = false; // an offscreen picture needs no speakers
        }
        std::string error;
        if (!desktop.Open(engine, desktopOptions, error)) {
            Log::Error(error);
            engine.Shutdown();
            Prefs::Bind(nullptr);
            return 2;
        }
        // Escape and the system back key go to the screens, as the phone's back button does.
        desktop.SetOnBack([] { vantor::Nav::HandleEscapeButton(); });
        if (options.fakeCursor) {
            stompix::CursorInput::MousePosition = [&desktop] { return desktop.Events().MousePosition(); };
            stompix::CursorInput::KeyDown = [&desktop](char key) { return desktop.Events().KeyWentDown(key); };
            stompix::CursorInput::SetSystemCursorVisible = &platform_gfx::Desktop::SetSystemCursorVisible;
            stompix::GameScene::AddFakeCursor();
        }
        platform_gfx::RunOptions run;
        run.frames = options.frames;
        run.screenshot = options.screenshot;
        run.fixedStep = !options.screenshot.empty();
        // Frame rate, vertical sync and resolution follow what the quality tuning asks of the device.
        run.settings = [&desktop] { return desktop.DeviceSettings(); };
        run.stop = [] { return g_interrupted.load(); };
        exitCode = desktop.Run(run);
        frame = Time::FrameCount();
        stompix::CursorInput::MousePosition = nullptr;
        stompix::CursorInput::KeyDown = nullptr;
        desktop.Close();
    } else
#endif
    {
        // The bot stands in for the player; the game runs on fixed frames as fast as it can.
        const int levelLimit = options.levels.value_or(options.frames < 0 ? 10 : 0);
        int levelsPlayed = 0;
        std::ofstream levelLog;
        if (!options.levelLog.empty()) {
            levelLog.open(options.levelLog, std::ios::out | std::ios::trunc);
            if (!levelLog) {
                std::fprintf(stderr, "stompix: cannot write the level log %s\n", options.levelLog.c_str());
                engine.Shutdown();
                Prefs::Bind(nullptr);
                return 1;
            }
        }
        auto* bot = GameObject::Create("HeadlessBot")->AddComponent<stompix::HeadlessBot>();
        bot->BuyUpgrades = options.upgrades;
        bot->OnLevel = [&](const stompix::LevelReport& report) {
            std::printf("%s\n", report.Line().c_str());
            std::fflush(stdout);
            if (levelLog.is_open()) {
                levelLog << platform::Json::Serialize(report.ToJson()) << std::endl;
            }
            if (levelLimit > 0 && ++levelsPlayed >= levelLimit) {
                engine.RequestQuit();
            }
        };
        const std::clock_t cpuStart = std::clock();
        constexpr float kFrame = 1.0f / 60.0f;
        auto last = std::chrono::steady_clock::now();
        while (!engine.QuitRequested() && !g_interrupted && (options.frames < 0 || frame < options.frames)) {
            float dt = kFrame;
            if (options.realtime) {
                std::this_thread::sleep_until(last + std::chrono::duration<float>(kFrame));
                const auto now = std::chrono::steady_clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
            }
            engine.Frame(dt);
            ++frame;
        }
        int won = 0;
        double fightSeconds = 0;
        for (const stompix::LevelReport& report : bot->Reports()) {
            won += report.won ? 1 : 0;
            fightSeconds += report.gameSeconds;
        }
        const int played = static_cast<int>(bot->Reports().size());
        std::printf("summary: %d levels, %d won, %d lost, %.1f s of fights; player level %d, %d coins\n",
                    played, won, played - won, fightSeconds, stompix::PlayerData::Instance().PlayerLevel(),
                    stompix::PlayerData::Instance().CurrencyAmount());
        const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        Log::Info("Headless play: " + std::to_string(Time::TimeD()) + " game seconds in " +
                  std::to_string(cpuSeconds) + " CPU seconds");
    }
    if (options.listDebugOptions || !options.debugOptions.empty()) {
        const int code = stompix::DebugOptionsCommand::Run(engine, options.debugOptions,
                                                           options.listDebugOptions, std::cout, std::cerr);
        if (code != 0) {
            exitCode = code;
        }
    }
    engine.Shutdown();
    Prefs::Bind(nullptr);
    ServiceRecorder::Instance().Close();
    Log::Info("Stompix stopped after " + std::to_string(frame) + " frames");
    return exitCode;
}
