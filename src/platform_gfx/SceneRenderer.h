#pragma once
// Draws the 3D scene: every CubeRenderer as an instance of one cube, lit by the directional
// light with a shadow map (each cube's cast and receive flags honoured), the particles of every
// ParticleSource as small unshadowed cubes, then the world-space health bars as camera-facing
// quads. Needs the GL context current from Initialize to Shutdown.
#include "platform/scene/Math.h"
#include "platform/scene/Renderers.h"
#include "platform_gfx/detail/GlProgram.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Camera;
}

namespace platform_gfx {

/// What the last Draw submitted.
struct SceneStats {
    int cubes = 0;
    int shadowCasters = 0;
    int healthBars = 0;
    int particles = 0;
    bool shadowPass = false;
};

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Builds programs, meshes and the shadow map. False with a reason in `error` on failure.
    bool Initialize(std::string& error);
    /// Frees the GL objects; call while the context is still current.
    void Shutdown();

    /// Edge of the square shadow map in texels (2048 by default; applied at Initialize).
    void SetShadowMapSize(int texels) { _shadowSize = texels; }

    /// Extra particles for the next Draw only, drawn with those of every ParticleSource.
    void AddParticles(const std::vector<platform::ParticleDraw>& particles);

    /// Draws the scene as `camera` sees it into the framebuffer bound now, over a `width` x
    /// `height` viewport, cleared to the camera's background colour. Without a camera it only
    /// clears (to a dark grey).
    void Draw(const platform::Camera* camera, int width, int height);

    const SceneStats& Stats() const { return _stats; }

private:
    struct CubeInstance {
        float model[16];
        float color[4];
        float flags[4]; // x: receives shadows
    };
    struct BarInstance {
        float center[3];
        float size[2];
        float span[2]; // left and right edge as fractions of the width
        float bias;    // pull towards the camera so the fill draws over the back
        float color[4];
    };

    void Gather();
    bool ComputeLight(platform::Mat4& lightViewProj, float& texelWorld) const;
    void DrawShadowPass(const platform::Mat4& lightViewProj);
    void DrawCubes(const platform::Mat4& viewProj, const platform::Mat4& lightViewProj, float normalOffset,
                   bool shadows);
    void DrawBars(const platform::Camera& camera, const platform::Mat4& viewProj);

    detail::GlProgram _cubeProgram;
    detail::GlProgram _shadowProgram;
    detail::GlProgram _barProgram;
    GLuint _cubeVao = 0;
    GLuint _casterVao = 0;
    GLuint _cubeVbo = 0;
    GLuint _cubeIbo = 0;
    GLuint _instanceVbo = 0;
    GLuint _casterVbo = 0;
    GLuint _barVao = 0;
    GLuint _barQuadVbo = 0;
    GLuint _barInstanceVbo = 0;
    GLuint _shadowFbo = 0;
    GLuint _shadowTexture = 0;
    int _shadowSize = 2048;
    bool _initialized = false;

    std::vector<CubeInstance> _instances;
    std::vector<CubeInstance> _casters;
    std::vector<BarInstance> _bars;
    std::vector<platform::ParticleDraw> _particles;
    SceneStats _stats;
};

} // namespace platform_gfx
