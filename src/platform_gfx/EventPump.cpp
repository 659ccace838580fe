/*
 * Translates SDL events into pointer calls on the UI event system, engine notifications and
 * callbacks. Each event goes to ImGui first, and then Handle decides whether the game gets it too.
 * Mouse and fingers share one set of pointer ids, tracked by the mouse-pressed flag and the finger
 * map, so a release is matched to the press that was sent. Focus and pause are remembered so that
 * only changes are passed on, and losing focus drops all held pointers.
 */
#include "platform_gfx/EventPump.h"

#include "platform/scene/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "platform_gfx/ImGuiLayer.h"
#include "platform_gfx/Window.h"

#include <SDL.h>
#include <algorithm>

namespace platform_gfx {
namespace {

// Scales by the window's size, not its drawable size, and flips y. In a 540 x 960 window with a
// 1080 x 1920 screen, (135, 240) becomes (270, 1440). The minimum of 1 prevents a division by
// zero.
platform::Vec2 FromWindow(const Window& window, float x, float y) {
    const float w = static_cast<float>(std::max(window.Width(), 1));
    const float h = static_cast<float>(std::max(window.Height(), 1));
    return {x / w * static_cast<float>(platform::Screen::Width()),
            (1 - y / h) * static_cast<float>(platform::Screen::Height())};
}

// SDL gives finger positions as fractions of the window, so only the flip and the screen scale
// remain: (0.5, 0.25) on 1080 x 1920 is (540, 1440).
platform::Vec2 FromTouch(float x, float y) {
    return {x * static_cast<float>(platform::Screen::Width()),
            (1 - y) * static_cast<float>(platform::Screen::Height())};
}

} // namespace

void EventPump::Poll(platform::Engine& engine) {
    // Clearing here makes a key press last from one Poll to the next. Handle called alone does not
    // clear it.
    _keysDown.fill(false);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        Handle(event, engine);
    }
}

void EventPump::Handle(const SDL_Event& event, platform::Engine& engine) {
    if (_imgui) {
        _imgui->ProcessEvent(event);
    }
    platform::EventSystem& ui = platform::EventSystem::Current();
    switch (event.type) {
    case SDL_QUIT:
        engine.Quit();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        // Focus is lost before the pause and regained after it, so the two notifications nest.
        SetFocus(false, engine);
        SetPaused(true, engine);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false, engine);
        SetFocus(true, engine);
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window, engine);
        break;
    case SDL_KEYDOWN:
        if (event.key.repeat) {
            break;
        }
        // The range check also guards the array: these key codes are the ASCII values 32 and 97 to
        // 122, below its 128 entries, while other SDL key codes can be far larger.
        if ((event.key.keysym.sym >= SDLK_a && event.key.keysym.sym <= SDLK_z) ||
            event.key.keysym.sym == SDLK_SPACE) {
            _keysDown[static_cast<size_t>(event.key.keysym.sym)] = true;
        }
        if (event.key.keysym.sym == SDLK_F1) {
            if (OnToggleDebugPanel) {
                OnToggleDebugPanel();
            }
        } else if ((event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) &&
                   !(_imgui && _imgui->WantsKeyboard())) {
            if (OnBack) {
                OnBack();
            }
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Mouse events SDL makes from touches are dropped, as the finger events already carry
        // them.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            break;
        }
        if ((_imgui && _imgui->WantsMouse()) || FingerHolds(0)) {
            break;
        }
        // Set only for presses sent to the game, so the release of a press the panel took is
        // ignored below.
        _mousePressed = true;
        ui.PointerDown(
            FromWindow(*_window, static_cast<float>(event.button.x), static_cast<float>(event.button.y)), 0);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
            !_mousePressed) {
            break;
        }
        _mousePressed = false;
        ui.PointerUp(
            FromWindow(*_window, static_cast<float>(event.button.x), static_cast<float>(event.button.y)), 0);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            break;
        }
        _mouse = FromWindow(*_window, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        // The position is stored even when the move is withheld. A drag begun in the game keeps
        // moving over the panel, because the pressed flag skips this check.
        if (!_mousePressed && ((_imgui && _imgui->WantsMouse()) || FingerHolds(0))) {
            break;
        }
        ui.PointerMove(
            FromWindow(*_window, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)), 0);
        break;
    case SDL_FINGERDOWN: {
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || _fingers.count(event.tfinger.fingerId)) {
            break;
        }
        int id = 0;
        // With fingers on 0 and 2 the next one gets 1; with only the mouse pressed, the first
        // finger gets 1.
        while (FingerHolds(id) || (id == 0 && _mousePressed)) {
            ++id;
        }
        // Registered before the panel check, so a finger on the panel still keeps its id and
        // counts towards the three. The exact comparison with 3 keeps a fourth finger from
        // toggling again.
        _fingers[event.tfinger.fingerId] = id;
        if (_fingers.size() == 3 && OnToggleDebugPanel) {
            OnToggleDebugPanel();
        }
        if (_imgui && _imgui->WantsMouse()) {
            break;
        }
        ui.PointerDown(FromTouch(event.tfinger.x, event.tfinger.y), id);
        break;
    }
    case SDL_FINGERMOTION: {
        const auto it = _fingers.find(event.tfinger.fingerId);
        if (it != _fingers.end()) {
            ui.PointerMove(FromTouch(event.tfinger.x, event.tfinger.y), it->second);
        }
        break;
    }
    case SDL_FINGERUP: {
        const auto it = _fingers.find(event.tfinger.fingerId);
        if (it == _fingers.end()) {
            break;
        }
        const int id = it->second;
        // The id is copied first because erasing invalidates the iterator.
        _fingers.erase(it);
        // A finger that went down on the panel never pressed in the game, so it gets no release,
        // only the leave.
        if (ui.IsPressed(id)) {
            ui.PointerUp(FromTouch(event.tfinger.x, event.tfinger.y), id);
        }
        // A lifted finger is gone: nothing stays hovered under it.
        ui.PointerLeave(id);
        break;
    }
    default:
        break;
    }
}

void EventPump::HandleWindowEvent(const SDL_WindowEvent& e, platform::Engine& engine) {
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        SetFocus(false, engine);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        SetFocus(true, engine);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        // Often follows a focus loss event; SetFocus ignores the repeat, so the engine is told
        // once.
        SetFocus(false, engine);
        SetPaused(true, engine);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        // Only the pause ends here; focus returns with its own event.
        SetPaused(false, engine);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        engine.Quit();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (OnResize) {
            OnResize(_window->DrawableWidth(), _window->DrawableHeight());
        }
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // The mouse left; a finger holding pointer 0 stays.
        if (!_mousePressed && !FingerHolds(0)) {
            platform::EventSystem::Current().PointerLeave(0);
        }
        break;
    default:
        break;
    }
}

void EventPump::SetFocus(bool focused, platform::Engine& engine) {
    if (focused == _focused) {
        return;
    }
    _focused = focused;
    if (!focused) {
        // A press cannot outlive the focus: the release would never arrive.
        ReleaseAll();
    }
    engine.SendApplicationFocus(focused);
}

void EventPump::SetPaused(bool paused, platform::Engine& engine) {
    if (paused == _paused) {
        return;
    }
    _paused = paused;
    engine.SendApplicationPause(paused);
}

bool EventPump::FingerHolds(int pointerId) const {
    return std::any_of(_fingers.begin(), _fingers.end(),
                       [pointerId](const auto& f) { return f.second == pointerId; });
}

// Pointers leave without a release being sent. As the flag and the map are emptied, later motion
// or lifting of those fingers, and the mouse button's release, find nothing and are ignored until
// a new press.
void EventPump::ReleaseAll() {
    platform::EventSystem& ui = platform::EventSystem::Current();
    if (_mousePressed) {
        _mousePressed = false;
        ui.PointerLeave(0);
    }
    for (const auto& [finger, id] : _fingers) {
        ui.PointerLeave(id);
    }
    _fingers.clear();
}

} // namespace platform_gfx
