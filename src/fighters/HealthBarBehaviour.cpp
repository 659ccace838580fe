/*
 * Turns a fighter's health into a fraction of its starting health and eases that fraction into the
 * fill renderer, while turning the bar towards the camera. Initialize has to run before UpdateBar,
 * because it stores the health that later values are divided by. Both set the fill through
 * SetProgress, which keeps a single tween in flight.
 */
#include "fighters/HealthBarBehaviour.h"

#include "platform/camera/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Renderers.h"
#include "platform/tween/TweenManager.h"

#include <cmath>

namespace stompix {

void HealthBarBehaviour::SetContent(platform::GameObject* content) {
    _content = content;
}

void HealthBarBehaviour::SetFillImage(platform::HealthBarRenderer* fill) {
    _fillImage = fill;
}

void HealthBarBehaviour::Initialize(int initialValue) {
    _initialHealth = initialValue;
    _camera = platform::Camera::Main();
    SetProgress(1, true);
    _isInitialized = true;
}

float HealthBarBehaviour::Fill() const {
    const platform::HealthBarRenderer* fill = _fillImage.Get();
    return fill ? fill->Fill() : 0.0f;
}

void HealthBarBehaviour::SetProgress(float value, bool instant) {
    // Killed before anything else, so an older animation cannot keep writing its own values over
    // the new fill.
    _fillTween.Kill();
    platform::HealthBarRenderer* fill = _fillImage.Get();
    if (!fill) {
        return;
    }
    if (instant) {
        fill->SetFill(value);
        return;
    }
    // At the default speed of 5, going from 1 to 0.5 takes 0.1 s; a speed of zero or less gives
    // duration 0 instead of a division by zero.
    const float duration = _fillSpeed > 0 ? std::fabs(value - fill->Fill()) / _fillSpeed : 0.0f;
    // The callbacks run in later frames, so they capture a Ref they can test instead of the raw
    // pointer, which would dangle once the renderer is destroyed.
    platform::Ref<platform::HealthBarRenderer> target(fill);
    _fillTween = platform::TweenManager::To([target] { return target ? target->Fill() : 0.0f; },
                                            [target](float v) {
                                                if (target) {
                                                    target->SetFill(v);
                                                }
                                            },
                                            value, duration);
    // The bar catches up on real time: slow motion must not leave it showing old health.
    _fillTween.SetTarget(fill).SetUpdate(true);
}

void HealthBarBehaviour::UpdateBar(int value) {
    // A fighter that starts with no health (the showcase enemy) has no 100 % mark: show empty
    // rather than divide by zero.
    const float fraction =
        _initialHealth > 0 ? static_cast<float>(value) / static_cast<float>(_initialHealth) : 0.0f;
    SetProgress(fraction, false);
}

void HealthBarBehaviour::Toggle(bool on) {
    if (platform::GameObject* content = _content.Get()) {
        content->SetActive(on);
    }
}

void HealthBarBehaviour::Dispose() {
    _isInitialized = false;
    _fillTween.Kill();
}

void HealthBarBehaviour::LateUpdate() {
    if (!_isInitialized) {
        return;
    }
    platform::GameObject* content = _content.Get();
    if (!content || !content->ActiveInHierarchy()) {
        return;
    }
    // Looks the main camera up again when the stored one is gone.
    if (!_camera) {
        _camera = platform::Camera::Main();
    }
    if (platform::Camera* camera = _camera.Get()) {
        content->transform().LookAt(camera->transform().Position());
    }
}

} // namespace stompix
