#pragma once
// One frame of the desktop picture: the scene through the main camera at the render
// resolution, scaled up to the window; then, at the window's own resolution, the UI canvases
// and the debug panel through ImGui. Draw leaves the frame in the window's back buffer (not yet
// shown), where a screenshot can read it. Needs the window's GL context current.
#include "platform_gfx/DebugPanel.h"
#include "platform_gfx/ImGuiLayer.h"
#include "platform_gfx/SceneRenderer.h"
#include "platform_gfx/Screenshot.h"
#include "platform_gfx/UiRenderer.h"
#include "platform_gfx/detail/RenderTarget.h"

#include <string>

namespace platform {
class Engine;
}

namespace platform_gfx {

class Window;

class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Sets up drawing on `window` with the fonts of `fontDir`. False with a reason in `error`.
    bool Initialize(Window& window, const std::string& fontDir, std::string& error);
    /// Frees everything; call before the window closes.
    void Shutdown();
    bool Initialized() const { return _window != nullptr; }

    /// The size the scene is drawn at before it is scaled to the window; 0 x 0 (the default)
    /// draws at the window's drawable size. Sizes are limited to the window's.
    void SetRenderResolution(int width, int height);
    int RenderWidth() const;
    int RenderHeight() const;

    /// Draws the frame (the engine's Render hook calls it).
    void Draw(platform::Engine& engine);
    /// Draws the scene alone, scaled to the window, into the back buffer: what Draw shows
    /// under the UI (tests compare the two). False when there is nothing to draw on.
    bool DrawScene();
    /// The last drawn frame as it stands in the back buffer (call before the swap).
    RgbaImage ReadFrame() const;

    SceneRenderer& Scene() { return _scene; }
    UiRenderer& Ui() { return _ui; }
    DebugPanel& Panel() { return _panel; }
    ImGuiLayer& Gui() { return _gui; }

private:
    Window* _window = nullptr;
    SceneRenderer _scene;
    UiRenderer _ui;
    DebugPanel _panel;
    ImGuiLayer _gui;
    detail::RenderTarget _target;
    int _renderWidth = 0;
    int _renderHeight = 0;
};

} // namespace platform_gfx
