#pragma once
// The level's camera rig: switches between the face-off and match cameras, pulls the match
// camera back as the fighters move apart, and turns the rig towards the player's side.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"

#include <vector>

namespace platform {
class FollowOffset;
class GameObject;
class Transform;
class VirtualCamera;
} // namespace platform

namespace stompix {

/// Set up in the level template (cameras, targets, rig); the pull-back is measured from the
/// placement at creation (Awake): the match camera's follow offset, the targets' distance.
/// Every frame the offset approaches initial + v x (full pull-back - initial), with
/// v = |clamp(d, initial distance, MaxTargetDistance) - initial distance| / MaxTargetDistance.
class CameraController : public platform::Component {
public:
    /// Scene set-up (before the component wakes).
    void SetMatchCam(platform::VirtualCamera* camera);
    void SetFaceOffCam(platform::VirtualCamera* camera);
    void SetTargets(platform::Transform* target1, platform::Transform* target2);
    void SetFollowTarget(platform::Transform* rig);
    /// How far the match camera may pull back along its view direction (20).
    float Offset() const { return _offset; }
    void SetOffset(float offset) { _offset = offset; }
    /// Target distance at which the pull-back is computed to be largest (6).
    float MaxTargetDistance() const { return _maxTargetDistance; }
    void SetMaxTargetDistance(float distance) { _maxTargetDistance = distance; }

    platform::VirtualCamera* MatchCam() const { return _camera.Get(); }
    platform::VirtualCamera* FaceOffCam() const { return _faceOffCam.Get(); }
    platform::Transform* FollowTarget() const;

    /// Makes every switch an instant cut (whatever `cut` says), activates `camera`'s object and
    /// deactivates the object of every other virtual camera found at creation.
    void ChangeCamera(platform::VirtualCamera* camera, bool cut);
    /// Stops the rig's running tween and turns its local rotation to the Euler angles `rotate`
    /// (degrees) over 0.5 s, the shortest way.
    void RotateCam(const platform::Vec3& rotate);

    /// The follow offset the match camera now has, and its value at creation.
    platform::Vec3 CurrentOffset() const;
    const platform::Vec3& InitialCameraOffset() const { return _initialCameraOffset; }
    const platform::Vec3& MaxCameraOffset() const { return _maxCameraOffset; }

    void Awake() override;
    void Update() override;

private:
    platform::Ref<platform::VirtualCamera> _camera;
    float _offset = 20;
    float _maxTargetDistance = 6;
    platform::Ref<platform::GameObject> _target1;
    platform::Ref<platform::GameObject> _target2;
    platform::Ref<platform::VirtualCamera> _faceOffCam;
    platform::Ref<platform::GameObject> _followTarget;
    platform::Vec3 _maxCameraOffset{0};
    platform::Vec3 _movementDir{0};
    float _initialDistance = 0;
    platform::Vec3 _initialCameraOffset{0};
    platform::Ref<platform::FollowOffset> _transposer;
    std::vector<platform::Ref<platform::VirtualCamera>> _virtualCameras;
    bool _ready = false;
};

} // namespace stompix
