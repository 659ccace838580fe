/*
 * Keeps an offscreen OpenGL framebuffer whose renderbuffers, RGBA8 colour and 24-bit depth with
 * 8-bit stencil, share one size. Ensure must succeed before Bind or BlitTo, because until then
 * _fbo is 0, which OpenGL takes as the default framebuffer. The calls that reach OpenGL, the
 * destructor's included, need the owning context to be current.
 */
#include "platform_gfx/detail/RenderTarget.h"

namespace platform_gfx::detail {

RenderTarget::~RenderTarget() {
    Destroy();
}

bool RenderTarget::Ensure(int width, int height) {
    // At an unchanged size the current bindings are left alone, while a rebuild ends with
    // framebuffer 0 bound.
    if (_fbo && width == _width && height == _height) {
        return true;
    }
    Destroy();
    _width = width;
    _height = height;
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glGenRenderbuffers(1, &_color);
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        // Destroy zeroes _fbo, so the next Ensure tries again even at the same size.
        Destroy();
    }
    return ok;
}

void RenderTarget::Destroy() {
    if (_fbo) {
        glDeleteFramebuffers(1, &_fbo);
        glDeleteRenderbuffers(1, &_color);
        glDeleteRenderbuffers(1, &_depth);
    }
    _fbo = _color = _depth = 0;
    _width = _height = 0;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
}

void RenderTarget::BlitTo(GLuint target, int targetWidth, int targetHeight) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    const bool same = targetWidth == _width && targetHeight == _height;
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, targetWidth, targetHeight, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    // Leaves the target bound for both reading and drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

} // namespace platform_gfx::detail
