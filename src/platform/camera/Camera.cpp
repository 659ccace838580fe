/*
 * Turns a camera's transform and lens into matrices and screen positions, and keeps the list of
 * enabled cameras. Enabling and disabling edit that static list, which the main camera lookup
 * searches in order. Screen positions go through the view matrix, then the projection, then the
 * scaling to pixels.
 */
#include "platform/camera/Camera.h"

#include "platform/scene/Transform.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {
namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}
} // namespace

Camera* Camera::Main() {
    const auto& all = Registry();
    for (Camera* c : all) {
        // A tagged camera wins even over untagged ones enabled before it.
        if (c->gameObject().Tag() == "MainCamera") {
            return c;
        }
    }
    return all.empty() ? nullptr : all.front();
}

const std::vector<Camera*>& Camera::AllEnabled() {
    return Registry();
}

CameraState Camera::State() const {
    CameraState s;
    s.position = transform().Position();
    s.rotation = transform().Rotation();
    s.fieldOfView = _fieldOfView;
    s.nearClip = _nearClip;
    s.farClip = _farClip;
    return s;
}

Mat4 Camera::ViewMatrix() const {
    // Unit scale, so scaling the object does not stretch the view.
    const Mat4 cameraToWorld = math::TRS(transform().Position(), transform().Rotation(), Vec3(1));
    // The scene looks along +z; drawing looks along -z: mirror z after leaving world space.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspective(_fieldOfView * math::Deg2Rad, std::max(aspect, 1e-4f), _nearClip, _farClip);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const {
    const Vec4 view = ViewMatrix() * Vec4(world, 1);
    const Vec4 clip = ProjectionMatrix(screenSize.x / std::max(screenSize.y, 1.0f)) * view;
    // Keeps the division finite for points level with the camera; a clearly negative w, behind it,
    // is kept.
    const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    const Vec2 ndc(clip.x / w, clip.y / w);
    // On an 800 by 600 screen, ndc (0.5, 0) lands on (600, 300).
    return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (ndc.y * 0.5f + 0.5f) * screenSize.y, -view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return WorldToScreenPoint(world, Vec2(Screen::Width(), Screen::Height()));
}

void Camera::OnEnable() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) {
        all.push_back(this);
    }
}

void Camera::OnDisable() {
    auto& all = Registry();
    // The destructor calls this too; a camera already removed changes nothing.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

} // namespace platform
