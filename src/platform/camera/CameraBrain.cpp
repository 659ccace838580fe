/*
 * Turns the winner of VirtualCamera::PickLive into one placement and lens per step, cutting or
 * blending when the winner changes. LateUpdate picks the clock and hands over to ManualUpdate,
 * which updates the live camera, computes _output and has Apply write it to this object. _output
 * outlives the step because the next change of camera blends from it.
 */
#include "platform/camera/CameraBrain.h"

#include "platform/camera/Camera.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace platform {

void CameraBrain::ManualUpdate(float deltaTime) {
    VirtualCamera* live = VirtualCamera::PickLive();
    if (!live) {
        // _hasOutput stays set, so the next camera to go live blends from the last output.
        _live.Reset();
        _blending = false;
        return;
    }
    const CameraState& target = live->UpdateState(deltaTime);
    if (live != _live.Get()) {
        const bool hadCamera = _hasOutput;
        _live = live;
        _blend = _defaultBlend;
        _blending = hadCamera && !_blend.IsCut();
        // The switching step adds no time, so a blend's first output has weight 0 and equals
        // _from.
        _blendElapsed = 0;
        _from = _output;
        if (!_blending) {
            _output = target;
            _hasOutput = true;
            Apply();
            return;
        }
    } else if (_blending) {
        _blendElapsed += deltaTime;
    }
    if (_blending) {
        const float w = _blend.Weight(_blendElapsed);
        _output = CameraState::Lerp(_from, target, w);
        if (w >= 1) {
            _blending = false;
        }
    } else {
        _output = target;
    }
    _hasOutput = true;
    Apply();
}

void CameraBrain::LateUpdate() {
    ManualUpdate(_ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void CameraBrain::Apply() {
    transform().SetPositionAndRotation(_output.position, _output.rotation);
    if (Camera* camera = GetComponent<Camera>()) {
        camera->SetFieldOfView(_output.fieldOfView);
        camera->SetNearClip(_output.nearClip);
        camera->SetFarClip(_output.farClip);
    }
}

} // namespace platform
