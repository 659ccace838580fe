#pragma once
// OpenGL for the renderer (internal). The desktop draws with OpenGL 3.3 core through libepoxy;
// the browser with WebGL 2, which is OpenGL ES 3.0. The renderer uses what both offer, and its
// shaders are written once in the GLSL both accept; GlProgram puts this build's version line
// in front of them.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace platform_gfx::detail {

#if defined(__EMSCRIPTEN__)
/// ES shaders need precisions; high precision matches the desktop's arithmetic.
inline constexpr const char* kGlslHeader =
    "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
/// The ImGui backend's version line.
inline constexpr const char* kGlslVersion = "#version 300 es";
#else
inline constexpr const char* kGlslHeader = "#version 330 core\n";
inline constexpr const char* kGlslVersion = "#version 330 core";
#endif

} // namespace platform_gfx::detail
