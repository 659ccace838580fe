#pragma once
// What the windowed renderer draws, attached to scene objects as plain data. Each renderer
// registers itself while it is enabled and active, so drawing walks short lists instead of the
// scene; headless runs carry the same components and draw nothing.
#include "platform/scene/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

#include <vector>

namespace platform {

/// A solid box (a voxel, or a solid part look): drawn as one instance of the shared cube,
/// placed by the object's transform (its scale included) times Size() around Center().
class CubeRenderer : public Component {
public:
    ~CubeRenderer() override { CubeRenderer::OnDisable(); }
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    /// Edge lengths before the transform's scale (1 by default).
    const Vec3& Size() const { return _size; }
    void SetSize(const Vec3& size) { _size = size; }
    /// Box centre in the object's local space (origin by default).
    const Vec3& Center() const { return _center; }
    void SetCenter(const Vec3& center) { _center = center; }
    /// Whether the box throws a shadow of the directional light, and shows shadows thrown on
    /// it (both on by default; a knocked-off voxel turns its shadow off).
    bool CastShadows() const { return _castShadows; }
    void SetCastShadows(bool value) { _castShadows = value; }
    bool ReceiveShadows() const { return _receiveShadows; }
    void SetReceiveShadows(bool value) { _receiveShadows = value; }

    /// Local box to world: the object's transform times the centre offset and the size.
    Mat4 WorldMatrix() const;

    /// Every enabled cube renderer of active objects, in no particular order.
    static const std::vector<CubeRenderer*>& All();
    void OnEnable() override;
    void OnDisable() override;

private:
    Color _color{1};
    Vec3 _size{1};
    Vec3 _center{0};
    bool _castShadows = true;
    bool _receiveShadows = true;
    size_t _slot = SIZE_MAX;
};

/// A bar that floats at the object's position plus Offset(), always facing the camera, filled
/// from the left by Fill() (0 to 1).
class HealthBarRenderer : public Component {
public:
    ~HealthBarRenderer() override { HealthBarRenderer::OnDisable(); }
    float Fill() const { return _fill; }
    /// Clamped to 0..1 (a bar never under- or overflows).
    void SetFill(float fill);
    /// World-space width and height (1 x 0.12 by default).
    const Vec2& Size() const { return _size; }
    void SetSize(const Vec2& size) { _size = size; }
    /// From the object's position, in world axes.
    const Vec3& Offset() const { return _offset; }
    void SetOffset(const Vec3& offset) { _offset = offset; }
    const Color& FillColor() const { return _fillColor; }
    void SetFillColor(const Color& color) { _fillColor = color; }
    const Color& BackColor() const { return _backColor; }
    void SetBackColor(const Color& color) { _backColor = color; }

    /// Every enabled health bar of active objects, in the order they were enabled.
    static const std::vector<HealthBarRenderer*>& All();
    void OnEnable() override;
    void OnDisable() override;

private:
    float _fill = 1;
    Vec2 _size{1.0f, 0.12f};
    Vec3 _offset{0};
    Color _fillColor{0.2f, 0.85f, 0.25f, 1};
    Color _backColor{0.1f, 0.1f, 0.1f, 0.75f};
};

/// One live particle as the renderer draws it: a small cube that throws and takes no shadow.
struct ParticleDraw {
    Vec3 position{0};
    Quat rotation = math::Identity();
    /// Edge length in world units.
    float size = 0.1f;
    Color color{1};
};

/// Anything holding live particles (the particle effects): it registers itself while it is
/// enabled, and the renderer collects from every registered source once per drawn frame.
class ParticleSource {
public:
    virtual ~ParticleSource() { UnregisterParticles(); }
    /// Appends the particles alive now.
    virtual void CollectParticles(std::vector<ParticleDraw>& out) const = 0;
    /// Every registered source, in registration order.
    static const std::vector<const ParticleSource*>& All();

protected:
    /// Call from OnEnable and OnDisable (both are safe to repeat).
    void RegisterParticles();
    void UnregisterParticles();
};

/// The sun: light along the object's forward (+z) direction. The renderer uses the first one
/// enabled; without one it lights the scene from a default direction.
class DirectionalLight : public Component {
public:
    ~DirectionalLight() override { DirectionalLight::OnDisable(); }
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    /// Multiplies the colour (1 by default).
    float Intensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }
    /// Light that reaches surfaces facing away or in shadow, as a fraction (0.35 by default).
    float Ambient() const { return _ambient; }
    void SetAmbient(float ambient) { _ambient = ambient; }
    /// Whether it throws shadows at all (on by default).
    bool Shadows() const { return _shadows; }
    void SetShadows(bool value) { _shadows = value; }

    /// The world direction the light travels in.
    Vec3 Direction() const;

    /// The light the renderer uses, or nullptr.
    static DirectionalLight* Main();
    void OnEnable() override;
    void OnDisable() override;

private:
    Color _color{1.0f, 0.97f, 0.92f, 1};
    float _intensity = 1;
    float _ambient = 0.35f;
    bool _shadows = true;
};

} // namespace platform
