// The game in a browser page: the same start-up as the desktop program, then the page's
// animation frames drive one engine frame each (emscripten_set_main_loop). The page passes the
// command line (data directory on IndexedDB, canvas size, backend) and calls back into here when
// the canvas is resized and when the page is hidden or shown.
#include "AppOptions.h"
#include "PageState.h"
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
#include "debug/SROptions.h"
#include "flow/GameLoopServices.h"
#include "foundation/InternetConnectionController.h"
#include "foundation/VanLog.h"
#include "platform/device/Device.h"
#include "platform/http/HttpClient.h"
#include "platform/log/Log.h"
#include "platform/prefs/DataDir.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/StoredData.h"
#include "platform/scene/Engine.h"
#include "platform/services/OutsideSdks.h"
#include "platform/services/ServiceRecorder.h"
#include "platform/time/Random.h"
#include "platform_gfx/Desktop.h"
#include "screens/ScreenBindings.h"
#include "screens/navigation/Nav.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace platform;

// Everything that lives as long as the page.
struct Page {
    std::unique_ptr<PrefsStore> prefs;
    std::unique_ptr<HttpClient> backendHttp;
    Engine engine;
    platform_gfx::Desktop desktop;
    stompix::web::FrameTimes times;
    double lastFrame = 0;
    double drawStart = 0; // set by the Render hooks around the desktop's drawing
    double drawEnd = 0;
    bool hidden = false;
    bool frozen = false; // frames held for a look at one of them (tests, screenshots)
};

Page* g_page = nullptr;

// clang-format off
EM_JS(void, stompix_page_failed, (const char* message), {
    if (Module.stompixFailed) Module.stompixFailed(UTF8ToString(message));
});
EM_JS(void, stompix_page_started, (), {
    if (Module.stompixStarted) Module.stompixStarted();
});
// clang-format on

void Fail(const std::string& message) {
    Log::Error(message);
    std::fprintf(stderr, "stompix: %s\n", message.c_str());
    stompix_page_failed(message.c_str());
}

void Frame(void*) {
    Page& page = *g_page;
    if (page.hidden || page.frozen) {
        return; // paused, as a phone app is while in the background; or held
    }
    const double now = emscripten_get_now();
    // A frame after a long gap (a hidden tab, a debugger) is not a giant step of game time.
    const float dt = page.lastFrame > 0 ? static_cast<float>(std::min(now - page.lastFrame, 250.0) / 1000.0)
                                        : 1.0f / 60.0f;
    page.lastFrame = now;
    page.desktop.Apply(page.desktop.DeviceSettings());
    const bool fighting = stompix::web::Fighting();
    const double start = emscripten_get_now();
    page.drawStart = page.drawEnd = 0;
    page.engine.Frame(dt);
    page.times.Add(emscripten_get_now() - start, page.drawEnd - page.drawStart, fighting);
}

// The page's visibility: hidden is the phone app's pause (focus lost, then paused), which saves
// the changed stats; the stored data then goes to IndexedDB at once, before the page may be
// frozen or closed.
void SetHidden(bool hidden) {
    Page& page = *g_page;
    if (hidden == page.hidden) {
        return;
    }
    page.hidden = hidden;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(page.desktop.GetWindow().Native());
    event.window.event = hidden ? SDL_WINDOWEVENT_HIDDEN : SDL_WINDOWEVENT_SHOWN;
    page.desktop.Events().Handle(event, page.engine);
    if (hidden) {
        Prefs::Save();
        StoredData::PersistNow();
    } else {
        page.lastFrame = 0;
    }
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void stompix_page_visibility(int hidden) {
    if (g_page) {
        SetHidden(hidden != 0);
    }
}

/// The canvas's drawing size in pixels (the page caps the device pixel ratio).
EMSCRIPTEN_KEEPALIVE void stompix_page_resize(int width, int height) {
    if (g_page && width > 0 && height > 0) {
        SDL_SetWindowSize(g_page->desktop.GetWindow().Native(), width, height);
    }
}

/// Holds the frames (the picture stays) or lets them run again; the game is not told.
EMSCRIPTEN_KEEPALIVE void stompix_page_freeze(int frozen) {
    if (g_page) {
        g_page->frozen = frozen != 0;
        g_page->lastFrame = 0;
    }
}

EMSCRIPTEN_KEEPALIVE const char* stompix_page_state() {
    static std::string text;
    if (!g_page) {
        return "{}";
    }
    platform_gfx::Window& window = g_page->desktop.GetWindow();
    text = stompix::web::PageStateJson(window.DrawableWidth(), window.DrawableHeight(), g_page->hidden,
                                       StoredData::PersistedCount(), g_page->times);
    return text.c_str();
}

} // extern "C"

int main(int argc, char** argv) {
    stompix::app::AppOptions options;
    if (auto exitCode = stompix::app::ParseOptions(argc, argv, options)) {
        return *exitCode;
    }
    const auto prepared = DataDir::Prepare(options.dataDir);
    if (!prepared) {
        Fail("the data directory cannot be used");
        return 1;
    }
    g_page = new Page(); // lives as long as the page: the frames run after main has returned
    Page& page = *g_page;
    const std::filesystem::path dataDir = *prepared;
    Log::SetFile((dataDir / "stompix.log").string());
    ServiceRecorder::Instance().Open((dataDir / "events.jsonl").string());
    ServiceRecorder::Instance().SetDebugLines(options.logDebug);
    vantor::VanLog::IsDebugModeOn = options.logDebug;
    AttributionSdk::Instance().SetDataDirectory(dataDir.string());
    page.prefs = PrefsStore::Open(dataDir / PrefsStore::FileName);
    Prefs::Bind(page.prefs.get());

    const uint64_t seed = options.seed.value_or(
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    Random::InitState(seed);
    Log::Info("Stompix " STOMPIX_VERSION " starting in the browser; seed " + std::to_string(seed));

    stompix::GameScene::Content content;
    if (const std::string error = stompix::GameScene::Load(content); !error.empty()) {
        Fail("content: " + error);
        return 1;
    }
    Engine& engine = page.engine;
    std::string analyticsError;
    const auto analytics = vantor::VanAnalyticsSettings::Load(
        std::filesystem::path(STOMPIX_CONTENT_DIR) / "analytics.json", analyticsError);
    if (!analytics) {
        Fail("content: " + analyticsError);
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
        for (const auto& entry : params) {
            const std::string& key = entry.first;
            std::visit([&parameters, &key](const auto& v) { parameters[key] = v; }, entry.second);
        }
        vantor::VanAnalyticsController::Report(name, std::nullopt, parameters);
    };
    stompix::ScreenBindings::AttributionEvent = [](const std::string& name,
                                                   const std::map<std::string, std::string>& values) {
        vantor::VanGMAppsFlyerController::Report(name, {values.begin(), values.end()});
    };
    std::string backendError;
    auto backend = vantor::VanGmSettingsFile::Load(
        std::filesystem::path(STOMPIX_CONTENT_DIR) / "backend.json", backendError);
    if (!backend) {
        Fail("content: " + backendError);
        return 1;
    }
    backend->ApplyOverrides(options.backendUrl, {});
    page.backendHttp = std::make_unique<HttpClient>();
    HttpClient::Bind(page.backendHttp.get());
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
    stompix::ScreenBindings::ConnectivityStatusChanged = &vantor::InternetConnectionController::StatusChanged;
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
    stompix::GameScene::Install(engine, content);
    if (!engine.Boot(stompix::GameScene::Name)) {
        Fail("the game could not start");
        return 1;
    }
    vantor::VanGmController::Create(*backend);
    vantor::VanGmIDFAController::Initialize();

    platform_gfx::DesktopOptions desktopOptions;
    desktopOptions.window.width = options.width;
    desktopOptions.window.height = options.height;
    desktopOptions.window.resizable = false; // the page sizes the canvas
    // Render hooks run in the order they were added: these two bracket the desktop's drawing.
    engine.AddHook(FramePhase::Render, [] { g_page->drawStart = emscripten_get_now(); });
    std::string error;
    if (!page.desktop.Open(engine, desktopOptions, error)) {
        Fail(error);
        return 2;
    }
    engine.AddHook(FramePhase::Render, [] { g_page->drawEnd = emscripten_get_now(); });
    page.desktop.SetOnBack([] { vantor::Nav::HandleEscapeButton(); });
    emscripten_set_main_loop_arg(Frame, nullptr, 0, false);
    stompix_page_started();
    return 0;
}
