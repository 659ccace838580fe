// The game in a browser page: the desktop program's start-up (command line, data folder, one
// game session, the window's shell), then the page's animation frames drive one session frame
// each (emscripten_set_main_loop). The page passes the command line (data folder on IndexedDB,
// content folder, canvas size, seed, backend) and calls back into here when the canvas is
// resized and when the page is hidden or shown.
#include "AppOptions.h"
#include "AppStartup.h"
#include "PageState.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/StoredData.h"
#include "platform_gfx/Desktop.h"
#include "screens/navigation/Nav.h"
#include "session/GameSession.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <emscripten.h>
#include <memory>
#include <string>

namespace {

using namespace platform;

// Everything that lives as long as the page: the frames run after main() has returned.
struct Page {
    explicit Page(stompix::GameSessionOptions options) : session(std::move(options)) {}
    stompix::GameSession session;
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

int Fail(const std::string& message, int code) {
    Log::Error(message);
    std::fprintf(stderr, "stompix: %s\n", message.c_str());
    stompix_page_failed(message.c_str());
    return code;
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
    page.session.Frame(dt);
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
    page.desktop.Events().Handle(event, page.session.Engine());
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
    using namespace stompix::app;
    AppOptions options;
    if (auto exitCode = ParseOptions(argc, argv, options)) {
        return *exitCode;
    }
    const auto environment = PrepareEnvironment(options);
    if (!environment) {
        return Fail("the data or content folder cannot be used", 1);
    }
    stompix::GameSessionOptions sessionOptions = SessionOptions(options, *environment);
    sessionOptions.backend = true; // a page plays as the phone app does
    g_page = new Page(std::move(sessionOptions));
    Page& page = *g_page;
    if (std::string error; !page.session.Start(error)) {
        ReportContentError(error);
        return Fail("content: " + error, 1);
    }
    if (!page.session.Boot()) {
        return Fail("the game could not start", 1);
    }

    platform::Engine& engine = page.session.Engine();
    platform_gfx::DesktopOptions desktopOptions;
    desktopOptions.window.width = options.width;
    desktopOptions.window.height = options.height;
    desktopOptions.window.resizable = false; // the page sizes the canvas
    // Render hooks run in the order they were added: these two bracket the desktop's drawing.
    engine.AddHook(FramePhase::Render, [] { g_page->drawStart = emscripten_get_now(); });
    std::string error;
    if (!page.desktop.Open(engine, desktopOptions, error)) {
        return Fail(error, 2);
    }
    engine.AddHook(FramePhase::Render, [] { g_page->drawEnd = emscripten_get_now(); });
    page.desktop.SetOnBack([] { vantor::Nav::HandleEscapeButton(); });
    emscripten_set_main_loop_arg(Frame, nullptr, 0, false);
    stompix_page_started();
    return 0;
}
