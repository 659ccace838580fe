#pragma once
// The brain on the main camera: each frame it picks the live virtual camera, updates it, and
// places this object (and the lens of its Camera component) where the live camera asks. When
// the live camera changes, the brain blends from where the camera was at that moment to the new
// camera over the default blend; a blend interrupted by another change starts from the
// blended placement, so the camera never jumps unless the blend is a cut.
#include "platform/camera/CameraBlend.h"
#include "platform/camera/CameraState.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/scene/Component.h"

namespace platform {

class CameraBrain : public Component {
public:
    /// The blend used for every change of live camera (EaseInOut over 2 s by default).
    const CameraBlend& DefaultBlend() const { return _defaultBlend; }
    void SetDefaultBlend(const CameraBlend& blend) { _defaultBlend = blend; }
    /// Blends run on unscaled time when set (false by default: slow motion slows them too).
    bool IgnoreTimeScale() const { return _ignoreTimeScale; }
    void SetIgnoreTimeScale(bool value) { _ignoreTimeScale = value; }

    /// The live virtual camera, or nullptr when none is active.
    VirtualCamera* ActiveVirtualCamera() const { return _live.Get(); }
    /// True while a blend towards the live camera is under way.
    bool IsBlending() const { return _blending; }
    /// The placement and lens the brain gave the camera in its last update.
    const CameraState& Output() const { return _output; }

    /// One brain step of `deltaTime` seconds (LateUpdate calls it with the frame's time).
    void ManualUpdate(float deltaTime);
    void LateUpdate() override;

private:
    void Apply();

    CameraBlend _defaultBlend;
    bool _ignoreTimeScale = false;
    Ref<VirtualCamera> _live;
    CameraState _from;
    CameraState _output;
    CameraBlend _blend;
    float _blendElapsed = 0;
    bool _blending = false;
    bool _hasOutput = false;
};

} // namespace platform
