#pragma once
// Turns the window's SDL events into what the engine and the UI expect, once per frame from the
// engine's Input hook (or one event at a time from tests):
//   - mouse (left button) and touch alike become pointer down, move and up in the UI event
//     system, in Screen pixels (origin bottom-left); the mouse is pointer 0, fingers take the
//     lowest free ids from 0; touches SDL also reports as mouse events are taken once only;
//     pointer 0 belongs to whichever holds it: while a finger holds it the mouse is not sent,
//     while the mouse button holds it a new finger takes the next id;
//   - focus loss and gain become the engine's focus notifications, minimise and restore its
//     pause notifications (focus before pause, as phones order them), closing the window its
//     quit notification;
//   - Escape (or the system back key) calls OnBack; F1 or a third finger down calls
//     OnToggleDebugPanel; a size change calls OnResize with the drawable size in pixels.
// While the debug panel has the mouse, presses go to it and not to the game.
#include "platform/scene/Math.h"

#include <SDL_events.h>
#include <array>
#include <functional>
#include <map>

namespace platform {
class Engine;
}

namespace platform_gfx {

class ImGuiLayer;
class Window;

class EventPump {
public:
    /// `imgui` may be null (no debug panel).
    EventPump(Window& window, ImGuiLayer* imgui) : _window(&window), _imgui(imgui) {}

    /// Handles every pending event of the window.
    void Poll(platform::Engine& engine);
    /// Handles one event.
    void Handle(const SDL_Event& event, platform::Engine& engine);

    std::function<void()> OnBack;
    std::function<void()> OnToggleDebugPanel;
    std::function<void(int, int)> OnResize;

    /// True in the frame in which the key went down: a lower-case letter, or ' ' for space.
    bool KeyWentDown(char key) const {
        const auto k = static_cast<unsigned char>(key);
        return k < _keysDown.size() && _keysDown[k];
    }
    /// The mouse pointer's last position over the window, in Screen pixels.
    platform::Vec2 MousePosition() const { return _mouse; }

    bool Focused() const { return _focused; }
    bool Paused() const { return _paused; }
    /// Fingers down now.
    int TouchCount() const { return static_cast<int>(_fingers.size()); }

private:
    void HandleWindowEvent(const SDL_WindowEvent& e, platform::Engine& engine);
    void SetFocus(bool focused, platform::Engine& engine);
    void SetPaused(bool paused, platform::Engine& engine);
    void ReleaseAll();
    bool FingerHolds(int pointerId) const;

    Window* _window;
    ImGuiLayer* _imgui;
    std::map<SDL_FingerID, int> _fingers;
    std::array<bool, 128> _keysDown{};
    platform::Vec2 _mouse{0};
    bool _mousePressed = false;
    bool _focused = true;
    bool _paused = false;
};

} // namespace platform_gfx
