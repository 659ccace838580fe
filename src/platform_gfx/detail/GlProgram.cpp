/*
 * Turns a vertex and a fragment source into one linked program, or into an error text carrying the
 * driver's log. Build drops any earlier program, compiles both stages through Compile, links them
 * and keeps the program id alone.
 */
#include "platform_gfx/detail/GlProgram.h"

#include <vector>

namespace platform_gfx::detail {
namespace {
GLuint Compile(GLenum kind, const char* source, std::string& log) {
    GLuint shader = glCreateShader(kind);
    const char* parts[] = {kGlslHeader, source};
    // GL joins the two strings in order, so the version line comes first, as GLSL requires. Null
    // lengths mean both are null-terminated.
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so an absent log reads as an empty string.
        std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1));
        glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
        log = text.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

GlProgram::~GlProgram() {
    Destroy();
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource,
                      std::string& error) {
    Destroy();
    std::string log;
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, log);
    if (!vs) {
        error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    _id = glCreateProgram();
    glAttachShader(_id, vs);
    glAttachShader(_id, fs);
    glLinkProgram(_id);
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(_id, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1));
        glGetProgramInfoLog(_id, static_cast<GLsizei>(text.size()), nullptr, text.data());
        error = std::string(name) + " link: " + text.data();
        // Comes after the log is read, because it deletes the program and puts the id back to 0.
        Destroy();
        return false;
    }
    return true;
}

void GlProgram::Destroy() {
    if (_id) {
        glDeleteProgram(_id);
        _id = 0;
    }
}

} // namespace platform_gfx::detail
