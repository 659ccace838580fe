/*
 * Ties the lifetime of the ImGui context, its two backends and the fonts to one object, and lends
 * those fonts to the UI's text measuring. Initialize builds these in order and Shutdown takes them
 * down, also after a partial start. Each frame runs NewFrame, then the drawing, then Render; those
 * two do not check for a context, so they need a successful Initialize first.
 */
#include "platform_gfx/ImGuiLayer.h"

#include "platform/ui/TextMetrics.h"
#include "platform_gfx/Window.h"
#include "platform_gfx/detail/Gl.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <cfloat>
#include <filesystem>
#include <imgui.h>

namespace platform_gfx {
namespace {
// Latin with its extensions, punctuation, arrows, shapes and symbols: names of the league's
// countries and the symbol glyphs of sprites.
const ImWchar kGlyphRanges[] = {
    0x0020, 0x00FF, 0x0100, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2000, 0x206F, 0x20A0, 0x20CF,
    0x2190, 0x21FF, 0x2200, 0x22FF, 0x25A0, 0x25FF, 0x2600, 0x26FF, 0x2700, 0x27BF, 0,
};
} // namespace

ImGuiLayer::~ImGuiLayer() {
    Shutdown();
}

bool ImGuiLayer::Initialize(Window& window, const std::string& fontDir, std::string& error) {
    Shutdown();
    const std::filesystem::path regular = std::filesystem::path(fontDir) / "DejaVuSans.ttf";
    const std::filesystem::path bold = std::filesystem::path(fontDir) / "DejaVuSans-Bold.ttf";
    // Checked before any context exists, so a missing file gives a readable error instead of an
    // ImGui assertion.
    for (const auto& path : {regular, bold}) {
        if (!std::filesystem::exists(path)) {
            error = "The font " + path.string() + " is missing (install fonts-dejavu-core)";
            return false;
        }
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Set as soon as the context exists, so that Shutdown destroys it if a later step fails.
    _initialized = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // the panel's layout is not worth a file in the working directory
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();

    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 2;
    // ImGui keeps the pointer to the glyph ranges without copying them, which is why that array
    // has static lifetime.
    _regular = io.Fonts->AddFontFromFileTTF(regular.c_str(), FontPixels(), &config, kGlyphRanges);
    _bold = io.Fonts->AddFontFromFileTTF(bold.c_str(), FontPixels(), &config, kGlyphRanges);
    if (!_regular || !_bold) {
        error = "The DejaVu fonts could not be loaded from " + fontDir;
        Shutdown();
        return false;
    }
    io.Fonts->Build(); // glyph metrics are needed for measuring before the first frame
    // The debug panel uses the regular font at a readable size.
    io.FontDefault = _regular;
    // 18 / 40 = 0.45. This scales text in ImGui windows; text drawn or measured with an explicit
    // size is unaffected.
    io.FontGlobalScale = 18.0f / FontPixels();

    _sdlBackend = ImGui_ImplSDL2_InitForOpenGL(window.Native(), window.GlContext());
    _glBackend = _sdlBackend && ImGui_ImplOpenGL3_Init(detail::kGlslVersion);
    if (!_glBackend) {
        error = "The ImGui backends could not start";
        Shutdown();
        return false;
    }

    // Copied into locals so the measuring function captures the fonts themselves and not this
    // object.
    ImFont* regularFont = _regular;
    ImFont* boldFont = _bold;
    platform::TextMetrics::Install(
        [regularFont, boldFont](std::string_view text, float size, bool isBold) {
            ImFont* font = isBold ? boldFont : regularFont;
            // The end pointer is passed because a string_view need not end in a null character;
            // FLT_MAX means no width limit.
            return font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
        },
        1.2f);
    return true;
}

void ImGuiLayer::Shutdown() {
    if (!_initialized) {
        return;
    }
    // Uninstalled first, since the measuring function holds fonts that DestroyContext frees.
    platform::TextMetrics::Install(nullptr, 1.2f);
    if (_glBackend) {
        ImGui_ImplOpenGL3_Shutdown();
    }
    if (_sdlBackend) {
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext();
    _regular = _bold = nullptr;
    _initialized = _sdlBackend = _glBackend = false;
}

void ImGuiLayer::ProcessEvent(const SDL_Event& event) {
    if (_initialized) {
        ImGui_ImplSDL2_ProcessEvent(&event);
    }
}

void ImGuiLayer::NewFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // Runs after the SDL backend so that what it sets is not overwritten by the real pointer
    // state.
    if (_inputOverride) {
        _inputOverride();
    }
    ImGui::NewFrame();
}

void ImGuiLayer::Render() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Without a context GetIO must not be called, so the flag is tested first.
bool ImGuiLayer::WantsMouse() const {
    return _initialized && ImGui::GetIO().WantCaptureMouse;
}

bool ImGuiLayer::WantsKeyboard() const {
    return _initialized && ImGui::GetIO().WantCaptureKeyboard;
}

} // namespace platform_gfx
