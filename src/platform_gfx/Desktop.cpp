/*
 * Ties window, renderer, sound and input to an engine and drives its frames. Open builds the parts
 * in order of dependence and adds two hooks; from then on each engine frame polls events in one
 * hook and draws and swaps in the other. Run applies the current settings, paces the loop and
 * hands the elapsed time to the engine. A non-null engine pointer marks the shell as open, and
 * Close uses it to decide whether hooks and sound output must be withdrawn.
 */
#include "platform_gfx/Desktop.h"

#include <SDL.h>

#include "platform/audio/Audio.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Screen.h"

#include <chrono>
#include <thread>

namespace platform_gfx {

Desktop::~Desktop() {
    Close();
}

// Starts with Close, so opening twice replaces the first session. Window and renderer failures end
// the call, while a sound failure is only logged. The engine pointer is stored after the last step
// that can fail, so a failed Open leaves IsOpen false.
bool Desktop::Open(platform::Engine& engine, const DesktopOptions& options, std::string& error) {
    Close();
    if (!_window.Open(options.window, error)) {
        return false;
    }
    if (!_renderer.Initialize(_window, options.fontDir, error)) {
        _window.Close();
        return false;
    }
    if (options.sound) {
        std::string audioError;
        if (_audio.Open(audioError)) {
            _audio.RegisterDefaultSounds();
        } else {
            platform::Log::Warning(audioError);
        }
    }
    // True when sound is switched off or the device did not open; after a successful open the
    // sounds are already registered.
    if (!_audio.Has("hit")) {
        _audio.RegisterDefaultSounds(); // mixed for nobody, so playing stays quiet and cheap
    }
    platform::Audio::SetOutput([this](const std::string& name, float volume) { _audio.Play(name, volume); });

    _engine = &engine;
    // Remembers what the window was opened with, so the first Apply asks for vertical sync only if
    // the settings differ.
    _requestedVsync = options.window.vsync;
    _events = std::make_unique<EventPump>(_window, &_renderer.Gui());
    _events->OnToggleDebugPanel = [this] { _renderer.Panel().Toggle(); };
    _events->OnResize = [this](int, int) { UpdateScreen(); };
    _inputHook = engine.AddHook(platform::FramePhase::Input, [this] {
        _events->Poll(*_engine);
        // Copied on each run of the hook, so a volume changed by the game reaches the mixer
        // without a callback.
        _audio.SetMasterVolume(platform::Audio::MasterVolume());
    });
    _renderHook = engine.AddHook(platform::FramePhase::Render, [this] {
        _renderer.Draw(*_engine);
        _window.Swap();
    });
    if (const float dpi = _window.Dpi(); dpi > 0) {
        platform::Screen::SetDpi(dpi);
        platform::Device::SetScreenDpi(dpi);
    }
    // Needs the initialised renderer, whose render size becomes the size the UI and the device
    // report.
    UpdateScreen();
    return true;
}

// Can be called repeatedly or before any Open. Hooks and the sound output go first because their
// lambdas capture this object; the event pump and renderer go before the window they were set up
// with.
void Desktop::Close() {
    if (_engine) {
        _engine->RemoveHook(_inputHook);
        _engine->RemoveHook(_renderHook);
        _inputHook = _renderHook = -1;
        _engine = nullptr;
        platform::Audio::SetOutput(nullptr);
    }
    _events.reset();
    _audio.Close();
    _renderer.Shutdown();
    _window.Close();
}

void Desktop::UpdateScreen() {
    // The UI is laid out on the render resolution, like the scene; it is drawn scaled to the
    // window. The device's screen size is that resolution too, as a phone reports it after the
    // resolution was lowered.
    platform::Screen::SetSize(_renderer.RenderWidth(), _renderer.RenderHeight());
    platform::Device::SetScreenSize(_renderer.RenderWidth(), _renderer.RenderHeight());
}

void Desktop::SetSystemCursorVisible(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

FrameSettings Desktop::DeviceSettings() const {
    FrameSettings s;
    const int rate = platform::Device::TargetFrameRate();
    s.targetFrameRate = rate > 0 ? rate : 60;
    s.vsync = platform::Device::VSyncCount() > 0;
    const int width = platform::Device::ScreenWidth();
    const int height = platform::Device::ScreenHeight();
    // One smaller side is enough to take both values. With a drawable of 1080 x 1920, a device
    // size of 720 x 1280 is rendered at 720 x 1280, while 1080 x 1920 leaves 0 x 0, meaning the
    // window's own size.
    if (width > 0 && height > 0 && (width < _window.DrawableWidth() || height < _window.DrawableHeight())) {
        s.renderWidth = width;
        s.renderHeight = height;
    }
    return s;
}

void Desktop::Apply(const FrameSettings& settings) {
    _targetFrameRate = settings.targetFrameRate;
    if (settings.vsync != _requestedVsync) {
        // Asked once per change: the offscreen driver refuses every time.
        _requestedVsync = settings.vsync;
        _window.SetVsync(settings.vsync);
    }
    // The remembered size starts at 0 x 0, so default settings do not touch the renderer. The
    // screen size is updated after the renderer, since it is read back from there.
    if (settings.renderWidth != _requestedWidth || settings.renderHeight != _requestedHeight) {
        _requestedWidth = settings.renderWidth;
        _requestedHeight = settings.renderHeight;
        _renderer.SetRenderResolution(settings.renderWidth, settings.renderHeight);
        UpdateScreen();
    }
}

int Desktop::Run(const RunOptions& options) {
    if (!_engine) {
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (int64_t frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        // Checked before the frame, so a quit requested during one frame ends the loop before the
        // next. A frame count of 0 skips the loop but still allows a screenshot.
        if (_engine->QuitRequested() || platform::Device::IsQuitRequested() ||
            (options.stop && options.stop())) {
            break;
        }
        Apply(options.settings ? options.settings() : FrameSettings{});
        if (options.fixedStep) {
            _engine->Frame(options.fixedDelta);
            continue;
        }
        // At 60 frames per second this waits until about 16.7 ms after the previous frame's start;
        // if that moment has passed, it does not wait.
        if (!_window.Vsync() && _targetFrameRate > 0) {
            // Without vertical sync the target frame rate paces the loop.
            std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / _targetFrameRate));
        }
        // Taken after the wait, so the step includes the time slept. Restarting from the actual
        // time means a late frame is not followed by a burst of short ones.
        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        _engine->Frame(dt);
    }
    if (!options.screenshot.empty()) {
        std::string error;
        if (!Screenshot(options.screenshot, error)) {
            platform::Log::Error(error);
            return 1;
        }
        platform::Log::Info("Screenshot written to " + options.screenshot);
    }
    return 0;
}

bool Desktop::Screenshot(const std::string& path, std::string& error) {
    if (!_engine) {
        error = "The window is not open";
        return false;
    }
    // Draws directly instead of through the Render hook, so no swap comes between drawing and
    // reading the pixels.
    _renderer.Draw(*_engine);
    return WritePng(_renderer.ReadFrame(), path, error);
}

} // namespace platform_gfx
