/*
 * Composes a frame in the window's back buffer: the scene first, directly or through a smaller
 * offscreen target, then the UI and the debug panel at full window resolution. Draw leaves showing
 * the result to its caller. The window pointer doubles as the initialised flag, which drawing,
 * reading back and Shutdown all test.
 */
#include "platform_gfx/Renderer.h"

#include "platform/camera/Camera.h"
#include "platform/scene/Engine.h"
#include "platform_gfx/Window.h"
#include "platform_gfx/detail/Gl.h"

#include <algorithm>
#include <imgui.h>

namespace platform_gfx {

Renderer::~Renderer() {
    Shutdown();
}

bool Renderer::Initialize(Window& window, const std::string& fontDir, std::string& error) {
    Shutdown();
    if (!window.IsOpen()) {
        error = "The renderer needs an open window";
        return false;
    }
    if (!_scene.Initialize(error)) {
        return false;
    }
    if (!_gui.Initialize(window, fontDir, error)) {
        // Shutdown does nothing while _window is null, so the scene has to be closed by hand here.
        _scene.Shutdown();
        return false;
    }
    _window = &window;
    return true;
}

void Renderer::Shutdown() {
    if (!_window) {
        return;
    }
    _target.Destroy();
    _gui.Shutdown();
    _scene.Shutdown();
    _window = nullptr;
}

void Renderer::SetRenderResolution(int width, int height) {
    _renderWidth = std::max(width, 0);
    _renderHeight = std::max(height, 0);
}

int Renderer::RenderWidth() const {
    const int drawable = _window ? _window->DrawableWidth() : 0;
    // Each side is capped on its own: asking for 1280 on a 1080 wide window gives 1080, and 0
    // gives the window's width.
    return _renderWidth > 0 ? std::min(_renderWidth, drawable) : drawable;
}

int Renderer::RenderHeight() const {
    const int drawable = _window ? _window->DrawableHeight() : 0;
    return _renderHeight > 0 ? std::min(_renderHeight, drawable) : drawable;
}

void Renderer::Draw(platform::Engine& engine) {
    if (!DrawScene()) {
        return;
    }
    const platform::Camera* camera = platform::Camera::Main();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _window->DrawableWidth(), _window->DrawableHeight());
    _gui.NewFrame();
    const ImGuiIO& io = ImGui::GetIO();
    // The background list lies behind ImGui's windows, so the panel covers the game's UI.
    _ui.Draw(*ImGui::GetBackgroundDrawList(), camera, _gui.Regular(), _gui.Bold(),
             platform::Vec2(io.DisplaySize.x, io.DisplaySize.y));
    _panel.Draw(&engine.FrameTiming());
    _gui.Render();
}

bool Renderer::DrawScene() {
    if (!_window) {
        return false;
    }
    const int windowWidth = _window->DrawableWidth();
    const int windowHeight = _window->DrawableHeight();
    const int width = RenderWidth();
    const int height = RenderHeight();
    // A side of zero leaves nothing to draw, and Draw then skips the ImGui frame too.
    if (windowWidth <= 0 || windowHeight <= 0 || width <= 0 || height <= 0) {
        return false;
    }
    const platform::Camera* camera = platform::Camera::Main();
    if (width == windowWidth && height == windowHeight) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        _scene.Draw(camera, width, height);
    } else if (_target.Ensure(width, height)) {
        _target.Bind();
        _scene.Draw(camera, width, height);
        // Stretches the smaller image over the window, for example 270 x 480 onto 540 x 960.
        _target.BlitTo(0, windowWidth, windowHeight);
    } else {
        // Without an offscreen target the scene falls back to full window resolution.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        _scene.Draw(camera, windowWidth, windowHeight);
    }
    return true;
}

// Call it before the buffers are swapped, as the back buffer's contents are undefined afterwards.
RgbaImage Renderer::ReadFrame() const {
    if (!_window) {
        return {};
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    return ReadPixels(_window->DrawableWidth(), _window->DrawableHeight());
}

} // namespace platform_gfx
