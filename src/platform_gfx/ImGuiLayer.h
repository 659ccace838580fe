#pragma once
// Dear ImGui over the window: the SDL2 and OpenGL 3 backends, the DejaVu fonts (regular and
// bold) and the frame around everything drawn through ImGui (the screens and the debug panel).
// While it is initialised, labels are measured with the regular and bold fonts, so the UI
// layout matches what is drawn.
#include <functional>
#include <string>

struct ImFont;
typedef union SDL_Event SDL_Event;

namespace platform_gfx {

class Window;

class ImGuiLayer {
public:
    ImGuiLayer() = default;
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    /// Creates the context on `window` (its GL context current) and loads the fonts from
    /// `fontDir`. False with a reason in `error` when a font is missing or a backend fails.
    bool Initialize(Window& window, const std::string& fontDir, std::string& error);
    /// Destroys the context (GL context still current); restores the headless text measure.
    void Shutdown();
    bool Initialized() const { return _initialized; }

    /// Hands an input event to ImGui.
    void ProcessEvent(const SDL_Event& event);
    /// Starts a frame; everything drawn through ImGui until Render belongs to it.
    void NewFrame();
    /// Called in every NewFrame after the backends have read the window's input and before
    /// ImGui uses it: headless tests place the pointer here (the offscreen driver has none).
    void SetInputOverride(std::function<void()> fn) { _inputOverride = std::move(fn); }
    /// Ends the frame and draws it into the framebuffer bound now.
    void Render();

    /// Whether ImGui is using the mouse or keyboard (the pointer is over the debug panel).
    bool WantsMouse() const;
    bool WantsKeyboard() const;

    /// The fonts, loaded at FontPixels() pixels; draw at any size by passing the size.
    ImFont* Regular() const { return _regular; }
    ImFont* Bold() const { return _bold; }
    static constexpr float FontPixels() { return 40.0f; }

private:
    ImFont* _regular = nullptr;
    ImFont* _bold = nullptr;
    std::function<void()> _inputOverride;
    bool _initialized = false;
    bool _sdlBackend = false;
    bool _glBackend = false;
};

} // namespace platform_gfx
