#pragma once
// A linked GLSL program (internal to the renderer). Needs a current GL context. Sources start
// without a version line: the build's own (kGlslHeader) goes in front.
#include "platform_gfx/detail/Gl.h"

#include <string>

namespace platform_gfx::detail {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; on failure returns false with the compiler's log in `error`.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
    void Destroy();
    GLuint Id() const { return _id; }
    /// Uniform location by name (-1 when the program has none of that name).
    GLint Uniform(const char* name) const { return glGetUniformLocation(_id, name); }

private:
    GLuint _id = 0;
};

} // namespace platform_gfx::detail
