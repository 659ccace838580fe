#pragma once
// An offscreen colour + depth framebuffer the scene is drawn into at the render resolution,
// then scaled up to the window (internal to the renderer).
#include "platform_gfx/detail/Gl.h"

namespace platform_gfx::detail {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// (Re)creates the buffers when the size changed; false when the driver refused.
    bool Ensure(int width, int height);
    void Destroy();
    void Bind() const;
    /// Copies the colour to framebuffer `target` (0: the window), scaled to its size.
    void BlitTo(GLuint target, int targetWidth, int targetHeight) const;
    int Width() const { return _width; }
    int Height() const { return _height; }
    GLuint Framebuffer() const { return _fbo; }

private:
    GLuint _fbo = 0;
    GLuint _color = 0;
    GLuint _depth = 0;
    int _width = 0;
    int _height = 0;
};

} // namespace platform_gfx::detail
