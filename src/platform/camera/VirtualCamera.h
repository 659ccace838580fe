#pragma once
// A virtual camera: one way of looking at the scene that the camera brain can make live. It
// follows a target at the offset of its FollowOffset component (when it has one and a follow
// target is set) and keeps its own rotation, or turns to look at its look-at target; a following
// camera with a GroupFraming then backs away as far as its group needs. Each frame the brain
// updates the live camera, which moves this object's transform to where it looks from, so
// Forward() of its transform is its view direction.
//
// Of the virtual cameras that are enabled and active in the hierarchy, the one with the highest
// priority is live; between equal priorities the one activated last wins.
#include "platform/camera/CameraState.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <vector>

namespace platform {

class VirtualCamera : public Component {
public:
    ~VirtualCamera() override { VirtualCamera::OnDisable(); }
    /// Higher wins (10 by default).
    int Priority() const { return _priority; }
    void SetPriority(int priority) { _priority = priority; }

    /// The transform to follow, or nullptr (also once its object has been destroyed).
    Transform* Follow() const;
    void SetFollow(Transform* target);
    /// The transform to look at, or nullptr: without one the camera keeps its own rotation.
    Transform* LookAt() const;
    void SetLookAt(Transform* target);

    /// Lens: vertical field of view in degrees (60) and clip distances (0.3 and 1000).
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float NearClip() const { return _nearClip; }
    void SetNearClip(float distance) { _nearClip = distance; }
    float FarClip() const { return _farClip; }
    void SetFarClip(float distance) { _farClip = distance; }

    /// Moves the camera after its targets and returns what it now asks for; `deltaTime` is the
    /// time since the last update, which paces the framing's return. The brain calls it once per
    /// frame for the live camera with its own frame time.
    const CameraState& UpdateState(float deltaTime);
    /// The state of the last UpdateState (the transform's placement before the first one).
    const CameraState& State() const { return _state; }

    /// Increases every time a virtual camera becomes enabled and active.
    uint64_t ActivationStamp() const { return _activationStamp; }
    /// The enabled, active virtual cameras, in activation order.
    static const std::vector<VirtualCamera*>& AllActive();
    /// The live camera among AllActive() by priority and activation order; nullptr when none.
    static VirtualCamera* PickLive();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ReadTransform();

    int _priority = 10;
    Ref<GameObject> _follow;
    Ref<GameObject> _lookAt;
    float _fieldOfView = 60;
    float _nearClip = 0.3f;
    float _farClip = 1000;
    CameraState _state;
    uint64_t _activationStamp = 0;
};

} // namespace platform
