#pragma once
// A camera that renders the scene: its object's transform places it (looking along +z, up +y)
// and its lens says how it sees. The main camera is the one the renderer draws with; a
// CameraBrain on the same object drives it from the virtual cameras.
#include "platform/camera/CameraState.h"
#include "platform/scene/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

#include <vector>

namespace platform {

class Camera : public Component {
public:
    ~Camera() override { Camera::OnDisable(); }
    /// Vertical field of view in degrees (60 by default).
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    /// Clip distances along the view direction (0.3 and 1000 by default).
    float NearClip() const { return _nearClip; }
    void SetNearClip(float distance) { _nearClip = distance; }
    float FarClip() const { return _farClip; }
    void SetFarClip(float distance) { _farClip = distance; }
    /// What shows where nothing is drawn: the level's sky colour.
    const Color& BackgroundColor() const { return _background; }
    void SetBackgroundColor(const Color& color) { _background = color; }

    /// The first enabled camera on an object tagged "MainCamera"; without one, the first enabled
    /// camera; nullptr when no camera is enabled.
    static Camera* Main();
    /// Every enabled camera, in the order they were enabled.
    static const std::vector<Camera*>& AllEnabled();

    /// Placement and lens as a camera state.
    CameraState State() const;
    /// World to view space: the camera at the origin looking down -z with +x to the right
    /// (the drawing convention), from the scene's +z-forward convention.
    Mat4 ViewMatrix() const;
    /// Perspective projection for a viewport of `aspect` = width / height.
    Mat4 ProjectionMatrix(float aspect) const;
    /// A world point in screen pixels of a `screenSize` screen (origin bottom-left, y up); z is
    /// the distance in front of the camera (negative behind it).
    Vec3 WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const;
    /// The same on the Screen's current size.
    Vec3 WorldToScreenPoint(const Vec3& world) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float _fieldOfView = 60;
    float _nearClip = 0.3f;
    float _farClip = 1000;
    Color _background{0.19f, 0.30f, 0.47f, 1.0f};
};

} // namespace platform
