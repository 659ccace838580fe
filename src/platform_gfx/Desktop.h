#pragma once
// The desktop game's shell, the one entry the app needs: it opens the window (or the offscreen
// driver when asked and there is no display), the renderer, ImGui and sound, and joins them to
// an engine through two frame hooks: Input (window events, mouse and touch into the UI event
// system, lifecycle notifications) and Render (draw, then show). Run drives the engine's frames
// the way the window wants them. Close it (or destroy it) before the engine.
//
// In the app:
//   platform_gfx::Desktop desktop;
//   platform_gfx::DesktopOptions options;               // 540 x 960, resizable
//   options.window.offscreenWithoutDisplay = !screenshot.empty();
//   std::string error;
//   if (!desktop.Open(engine, options, error)) { print error; return 2; }
//   desktop.SetOnBack([] { /* the navigation's escape handling */ });
//   engine.Boot("Main");
//   int code = desktop.Run({.frames = frames, .screenshot = screenshot, .fixedStep = !screenshot.empty()});
//   desktop.Close();
//   engine.Shutdown();
#include "platform_gfx/AudioDevice.h"
#include "platform_gfx/EventPump.h"
#include "platform_gfx/Renderer.h"
#include "platform_gfx/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class Engine;
}

namespace platform_gfx {

struct DesktopOptions {
    WindowOptions window;
    /// Where DejaVuSans.ttf and DejaVuSans-Bold.ttf are.
    std::string fontDir = STOMPIX_FONT_DIR;
    /// Open the audio device (a missing device only logs a warning).
    bool sound = true;
};

/// How the loop runs, read before every frame (live tuning changes it at run time).
struct FrameSettings {
    /// Frames per second to pace to when vertical sync is off; 0 or less: as fast as possible.
    int targetFrameRate = 60;
    bool vsync = true;
    /// The scene's resolution (0 x 0: the window's).
    int renderWidth = 0;
    int renderHeight = 0;
};

struct RunOptions {
    /// Frames to run; -1 runs until the engine quits or `stop` says so.
    int64_t frames = -1;
    /// When set, the last frame is written there as a PNG.
    std::string screenshot;
    /// Frames of `fixedDelta` game seconds each, as fast as possible (screenshots, tests):
    /// the same frames on every run. Otherwise frames follow the real clock.
    bool fixedStep = false;
    float fixedDelta = 1.0f / 60.0f;
    /// Read before each frame; nullptr keeps the defaults of FrameSettings.
    std::function<FrameSettings()> settings;
    /// Polled before each frame; true ends the loop (a signal handler's flag).
    std::function<bool()> stop;
};

class Desktop {
public:
    Desktop() = default;
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    /// Opens everything and adds the engine hooks. False with a one-line reason in `error`
    /// (for a missing display it suggests --headless) and nothing left open.
    bool Open(platform::Engine& engine, const DesktopOptions& options, std::string& error);
    /// Removes the hooks and closes sound, drawing and the window.
    void Close();
    bool IsOpen() const { return _engine != nullptr; }

    /// Runs frames until the engine quits, `stop` is true or the frame count is reached, then
    /// writes the screenshot if one was asked for. Returns 0, or 1 when the screenshot could
    /// not be written (the reason is logged).
    int Run(const RunOptions& options);
    /// Applies loop settings now (Run does it before every frame).
    void Apply(const FrameSettings& settings);
    /// The loop settings the game has asked the device for: its target frame rate (60 while
    /// unset), vertical sync when its count is above 0, and a lower render resolution when the
    /// device's screen size was set below the window's (the quality tuning does that).
    FrameSettings DeviceSettings() const;

    /// Draws the current state again and writes it as a PNG (no frame is run).
    bool Screenshot(const std::string& path, std::string& error);

    /// Shows or hides the system's mouse cursor over the window.
    static void SetSystemCursorVisible(bool visible);

    /// Called for Escape or the system back key.
    void SetOnBack(std::function<void()> onBack) { _events->OnBack = std::move(onBack); }

    Window& GetWindow() { return _window; }
    Renderer& GetRenderer() { return _renderer; }
    AudioDevice& Audio() { return _audio; }
    EventPump& Events() { return *_events; }
    DebugPanel& Panel() { return _renderer.Panel(); }

private:
    void UpdateScreen();

    platform::Engine* _engine = nullptr;
    Window _window;
    Renderer _renderer;
    AudioDevice _audio;
    std::unique_ptr<EventPump> _events;
    int _inputHook = -1;
    int _renderHook = -1;
    int _targetFrameRate = 60;
    int _requestedWidth = 0;
    int _requestedHeight = 0;
    bool _requestedVsync = true;
};

} // namespace platform_gfx
