#pragma once
// The floating health bar above a fighter.
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"

namespace platform {
class Camera;
class GameObject;
class HealthBarRenderer;
} // namespace platform

namespace stompix {

/// Shows health as a fill from 0 to 1 relative to the health at Initialize, turned towards the
/// main camera every frame while initialized.
class HealthBarBehaviour : public platform::Component {
public:
    /// Fill change per second when animating (a full bar empties in 0.2 s).
    static constexpr float DefaultFillSpeed = 5.0f;

    /// Scene set-up: the bar's visual root and its fill.
    void SetContent(platform::GameObject* content);
    void SetFillImage(platform::HealthBarRenderer* fill);
    platform::GameObject* Content() const { return _content.Get(); }
    platform::HealthBarRenderer* FillImage() const { return _fillImage.Get(); }
    float FillSpeed() const { return _fillSpeed; }
    void SetFillSpeed(float speed) { _fillSpeed = speed; }

    /// Stores `initialValue` as the 100 % mark, takes the main camera, fills the bar at once.
    void Initialize(int initialValue);
    /// Stops a running fill animation; sets the fill at once when `instant`, otherwise animates
    /// it from its current amount over |value - current| / FillSpeed() seconds.
    void SetProgress(float value, bool instant = false);
    /// SetProgress(value / initial health). With an initial health of 0 the bar shows empty.
    void UpdateBar(int value);
    /// Shows or hides the content.
    void Toggle(bool on);
    /// Stops the animation and the facing.
    void Dispose();

    int InitialHealth() const { return _initialHealth; }
    /// The current fill (0 when there is no fill image).
    float Fill() const;

    void LateUpdate() override;

private:
    platform::Ref<platform::GameObject> _content;
    platform::Ref<platform::HealthBarRenderer> _fillImage;
    float _fillSpeed = DefaultFillSpeed;
    platform::Ref<platform::Camera> _camera;
    bool _isInitialized = false;
    int _initialHealth = 0;
    platform::Tween _fillTween;
};

} // namespace stompix
