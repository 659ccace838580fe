/*
 * Pulls the match camera back as the two targets move apart, and switches between virtual cameras.
 * Awake records the starting offset and target distance and derives the pull-back vector from
 * them; Update then eases the follow offset towards a point along that vector. ChangeCamera works
 * on the list of cameras gathered in Awake, while RotateCam turns the separate follow rig.
 */
#include "flow/CameraController.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/FollowOffset.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/tween/TransformTweens.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace stompix {

using platform::Vec3;

void CameraController::SetMatchCam(platform::VirtualCamera* camera) {
    _camera = camera;
}

void CameraController::SetFaceOffCam(platform::VirtualCamera* camera) {
    _faceOffCam = camera;
}

void CameraController::SetTargets(platform::Transform* target1, platform::Transform* target2) {
    _target1 = target1 ? &target1->gameObject() : nullptr;
    _target2 = target2 ? &target2->gameObject() : nullptr;
}

void CameraController::SetFollowTarget(platform::Transform* rig) {
    _followTarget = rig ? &rig->gameObject() : nullptr;
}

platform::Transform* CameraController::FollowTarget() const {
    platform::GameObject* rig = _followTarget.Get();
    return rig ? &rig->transform() : nullptr;
}

Vec3 CameraController::CurrentOffset() const {
    const platform::FollowOffset* transposer = _transposer.Get();
    return transposer ? transposer->Offset() : Vec3(0);
}

void CameraController::Awake() {
    // The match camera and both targets must be set before this runs, because the starting offset
    // and distance are measured here and not again.
    platform::VirtualCamera* match = _camera.Get();
    _transposer = match ? match->GetComponent<platform::FollowOffset>() : nullptr;
    _initialCameraOffset = CurrentOffset();
    platform::GameObject* t1 = _target1.Get();
    platform::GameObject* t2 = _target2.Get();
    _initialDistance =
        (t1 && t2) ? glm::distance(t1->transform().Position(), t2->transform().Position()) : 0.0f;
    const Vec3 forward = match ? match->transform().Forward() : Vec3(0, 0, 1);
    // Subtracting the forward vector moves the offset backwards, so _movementDir equals -forward *
    // _offset.
    _maxCameraOffset = _initialCameraOffset - forward * _offset;
    _movementDir = _maxCameraOffset - _initialCameraOffset;
    _virtualCameras.clear();
    if (platform::Engine* engine = platform::Engine::Current()) {
        for (platform::VirtualCamera* camera :
             engine->Scenes().FindObjectsOfType<platform::VirtualCamera>(true)) {
            // A snapshot: virtual cameras created later are not in the list, so ChangeCamera does
            // not switch them off.
            _virtualCameras.emplace_back(camera);
        }
    }
    _ready = true;
}

void CameraController::Update() {
    platform::FollowOffset* transposer = _transposer.Get();
    platform::GameObject* t1 = _target1.Get();
    platform::GameObject* t2 = _target2.Get();
    // The test on _maxTargetDistance also guards the division below against zero.
    if (!_ready || !transposer || !t1 || !t2 || _maxTargetDistance <= 0) {
        return;
    }
    const float low = _initialDistance;
    // Keeps the upper bound from falling below the lower one, which std::clamp requires.
    const float high = std::max(_initialDistance, _maxTargetDistance);
    const float d =
        std::clamp(glm::distance(t1->transform().Position(), t2->transform().Position()), low, high);
    // With a starting distance of 4 and a maximum of 10, a distance of 9 gives 5 / 10 = 0.5, half
    // the pull-back; 12 is first clamped to 10 and gives 0.6. Targets closer than at the start
    // give 0, so the camera does not move in past its initial offset.
    const float v = std::clamp(std::fabs(d - _initialDistance) / _maxTargetDistance, 0.0f, 1.0f);
    const Vec3 goal = _initialCameraOffset + v * _movementDir;
    // The share of the remaining gap closed this frame: 0.1 for a 0.02 s frame. The cap at 1 makes
    // frames longer than 0.2 s land on the goal instead of overshooting it.
    const float k = std::clamp(platform::Time::DeltaTime() * 5.0f, 0.0f, 1.0f);
    const Vec3 current = transposer->Offset();
    transposer->SetOffset(current + (goal - current) * k);
}

void CameraController::ChangeCamera(platform::VirtualCamera* camera, bool /*cut*/) {
    if (platform::Camera* main = platform::Camera::Main()) {
        if (auto* brain = main->GetComponent<platform::CameraBrain>()) {
            // Set before any camera is toggled, so that the switch below happens without a blend.
            brain->SetDefaultBlend(platform::CameraBlend::Cut());
        }
    }
    if (camera) {
        // The new camera goes on before the others go off, so there is no moment with none active.
        // With a null camera, all the listed ones are switched off.
        camera->gameObject().SetActive(true);
    }
    for (const auto& ref : _virtualCameras) {
        platform::VirtualCamera* other = ref.Get();
        if (other && other != camera) {
            other->gameObject().SetActive(false);
        }
    }
}

void CameraController::RotateCam(const Vec3& rotate) {
    platform::Transform* rig = FollowTarget();
    if (!rig) {
        return;
    }
    // Ends a turn still in progress, which would otherwise compete with the new one for the rig's
    // rotation.
    platform::TransformTweens::Kill(*rig);
    platform::TransformTweens::LocalRotate(*rig, rotate, 0.5f);
}

} // namespace stompix
