/*
 * Opens one SDL window with its OpenGL context, owns both, and passes size, density, title, vsync
 * and swap requests on to SDL. Open goes through fixed stages: display check, SDL subsystems,
 * context attributes, window, context, vsync. A failure once the subsystems run is undone by
 * Close, which releases whatever exists in reverse order. The queries test the handles first, so
 * with no window the sizes and the density read as 0.
 */
#include "platform_gfx/Window.h"

#include "platform_gfx/detail/Gl.h"

#include <SDL.h>
#include <cstdlib>
#include <string_view>

namespace platform_gfx {
namespace {
// The browser build compiles out the calls to this helper, hence maybe_unused.
[[maybe_unused]] bool HasEnv(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as unset, so an empty DISPLAY does not pass for a
    // display.
    return v && *v;
}
bool IsHeadlessDriver(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}
} // namespace

Window::~Window() {
    Close();
}

bool Window::Open(const WindowOptions& options, std::string& error) {
    // A second Open would overwrite the live handles and leak them, so it is refused and the first
    // window stays as it is.
    if (IsOpen()) {
        error = "The window is already open";
        return false;
    }
#if defined(__EMSCRIPTEN__)
    // The page's canvas is the window; there is always one.
    const bool driverChosen = true;
#else
    // An explicit SDL_VIDEODRIVER skips the display check and also permits a headless driver
    // further down, whatever the options say.
    const bool driverChosen = HasEnv("SDL_VIDEODRIVER");
    const bool displayKnown = HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY");
    if (!driverChosen && !displayKnown) {
        if (!options.offscreenWithoutDisplay) {
            error = "No display is available (DISPLAY and WAYLAND_DISPLAY are not set); run with "
                    "--headless, or set SDL_VIDEODRIVER=offscreen";
            return false;
        }
        // The hint has to be in place before SDL_InitSubSystem, which is where SDL picks its
        // driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("No display is available (") + SDL_GetError() + "); run with --headless";
        return false;
    }
    // Set as soon as the subsystems run, so that Close on any later failure balances this start
    // with one SDL_QuitSubSystem.
    _videoInitialised = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    _offscreen = driver && IsHeadlessDriver(driver);
    // DISPLAY may be set and still lead to no usable display. If SDL then ends up on a headless
    // driver that neither the options nor the environment asked for, opening fails instead of
    // drawing unseen.
    if (_offscreen && !options.offscreenWithoutDisplay && !driverChosen) {
        error = "No display is available (only the offscreen video driver started); run with --headless";
        Close();
        return false;
    }

#if defined(__EMSCRIPTEN__)
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3); // WebGL 2
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // Like the version and profile above, these apply to windows and contexts created afterwards,
    // so they must stay ahead of SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

#if defined(__EMSCRIPTEN__)
    // The size is the canvas's in pixels; the page keeps its CSS size at the viewport's.
    Uint32 flags = SDL_WINDOW_OPENGL;
#else
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!_window) {
        // The SDL error is read before Close, whose own SDL calls could replace the message.
        error = std::string("The window could not be created: ") + SDL_GetError();
        Close();
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
#if defined(__EMSCRIPTEN__)
        error = std::string("WebGL 2 is not available: ") + SDL_GetError();
#else
        error = std::string("OpenGL 3.3 core is not available: ") + SDL_GetError();
#endif
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
#if !defined(__EMSCRIPTEN__)
    // epoxy_gl_version needs a current context, so this follows SDL_GL_MakeCurrent. It returns ten
    // times the major version plus the minor: 3.3 gives 33, while 21 is refused and printed as
    // "2.1".
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 core is not available (the driver offers " +
                std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10) + ")";
        Close();
        return false;
    }
#endif
    // A driver that refuses vsync does not make Open fail; Vsync() tells the outcome.
    SetVsync(options.vsync);
    return true;
}

// The context goes before its window, and the window before the video subsystem both depend on.
// Each handle is tested and then cleared, so this works after a partly finished Open and does
// nothing when called twice.
void Window::Close() {
    if (_context) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
        _context = nullptr;
    }
    if (_window) {
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    if (_videoInitialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        _videoInitialised = false;
    }
    _offscreen = false;
}

int Window::Width() const {
    int w = 0;
    if (_window) {
        SDL_GetWindowSize(_window, &w, nullptr);
    }
    return w;
}

int Window::Height() const {
    int h = 0;
    if (_window) {
        SDL_GetWindowSize(_window, nullptr, &h);
    }
    return h;
}

int Window::DrawableWidth() const {
    int w = 0;
    if (_window) {
        SDL_GL_GetDrawableSize(_window, &w, nullptr);
    }
    return w;
}

int Window::DrawableHeight() const {
    int h = 0;
    if (_window) {
        SDL_GL_GetDrawableSize(_window, nullptr, &h);
    }
    return h;
}

float Window::Dpi() const {
    if (!_window || _offscreen) {
        return 0;
    }
    float dpi = 0;
    const int display = SDL_GetWindowDisplayIndex(_window);
    // A negative index means SDL could not tell the display. The first output of
    // SDL_GetDisplayDPI, the diagonal density, is the one kept.
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) {
        return 0;
    }
    return dpi;
}

bool Window::SetVsync(bool on) {
    if (!_context) {
        return false;
    }
    // Interval 1 waits for a refresh on each swap, 0 swaps at once. A refused request for vsync is
    // recorded as off.
    const bool ok = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
    _vsync = ok ? on : false;
    return ok;
}

void Window::SetTitle(const std::string& title) {
    if (_window) {
        SDL_SetWindowTitle(_window, title.c_str());
    }
}

void Window::Swap() {
    if (_window) {
        SDL_GL_SwapWindow(_window);
    }
}

} // namespace platform_gfx
