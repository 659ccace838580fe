#pragma once
// The window with its OpenGL context: 3.3 core on the desktop, ES 3.0 (WebGL 2) on the page's
// canvas in the browser build. Where no display is available it can open on SDL's offscreen
// driver instead (screenshots and render tests draw the same picture there); otherwise it
// refuses with a one-line reason.
#include <string>

struct SDL_Window;

namespace platform_gfx {

struct WindowOptions {
    std::string title = "Stompix";
    /// Size in window coordinates (540 x 960, portrait, by default).
    int width = 540;
    int height = 960;
    bool resizable = true;
    /// Wait for the display's refresh on each swap.
    bool vsync = true;
    /// With no display, open on the offscreen driver instead of failing.
    bool offscreenWithoutDisplay = false;
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window and makes its GL context current. On failure returns false with a
    /// one-line reason in `error` and leaves nothing open. Call once.
    bool Open(const WindowOptions& options, std::string& error);
    /// Closes the context and the window (the destructor does it too).
    void Close();

    bool IsOpen() const { return _window != nullptr; }
    /// True when drawing goes to the offscreen driver (nothing is shown).
    bool Offscreen() const { return _offscreen; }
    /// Size in window coordinates (mouse and touch positions come in these).
    int Width() const;
    int Height() const;
    /// Size of the drawing surface in pixels (larger than the window size on high-density
    /// displays).
    int DrawableWidth() const;
    int DrawableHeight() const;
    /// Dots per inch of the display, or 0 when the display does not tell.
    float Dpi() const;

    /// Turns vertical sync on or off; returns false when the driver refused.
    bool SetVsync(bool on);
    bool Vsync() const { return _vsync; }
    void SetTitle(const std::string& title);

    /// Shows what was drawn (swaps the buffers).
    void Swap();

    SDL_Window* Native() const { return _window; }
    void* GlContext() const { return _context; }

private:
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _offscreen = false;
    bool _vsync = false;
    bool _videoInitialised = false;
};

} // namespace platform_gfx
