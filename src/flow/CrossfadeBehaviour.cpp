/*
 * Fades one full-screen image in and out, with a callback at the end of each fade. BeginTransition
 * shows the object and covers the screen; EndTransition clears it and hides the object again. Both
 * take their two colours from the first Image() call, so that call must come before anything
 * recolours the image.
 */
#include "flow/CrossfadeBehaviour.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"

#include <utility>

namespace stompix {

platform::Image* CrossfadeBehaviour::Image() {
    if (!_image) {
        _image = GetComponent<platform::Image>();
        if (platform::Image* image = _image.Get()) {
            _openColor = image->GetColor();
            _closeColor = _openColor;
            _closeColor.w = 0;
        }
    }
    return _image.Get();
}

void CrossfadeBehaviour::Awake() {
    // BeginTransition sets _triggered before it activates the object, so an Awake that runs inside
    // that activation does not hide the cover again.
    if (!_triggered) {
        gameObject().SetActive(false);
    }
    if (!_instance) {
        _instance = this;
    } else if (_instance.Get() != this) {
        platform::GameObject::Destroy(&gameObject());
    }
}

void CrossfadeBehaviour::OnDestroy() {
    if (_instance.Get() == this) {
        _instance.Reset();
    }
}

void CrossfadeBehaviour::BeginTransition(Callback transitionActiveCallback) {
    platform::Log::Info("Begin TRANSITION");
    platform::Image* image = Image();
    if (!image) {
        return;
    }
    // Completing an old fade-out runs its callback, which deactivates the object, so this must
    // come before SetActive(true).
    platform::UiTweens::KillTweens(*image, true);
    image->SetColor(_closeColor);
    _triggered = true;
    gameObject().SetActive(true);
    platform::UiTweens::ColorTo(*image, _openColor, CrossfadeIn)
        .SetEase(platform::Ease::Linear)
        .SetUpdate(true)
        .OnComplete([callback = std::move(transitionActiveCallback)] {
            if (callback) {
                callback();
            }
        });
}

void CrossfadeBehaviour::EndTransition(Callback transitionCompleteCallback) {
    platform::Log::Info("End TRANSITION");
    platform::Image* image = Image();
    if (!image) {
        return;
    }
    platform::UiTweens::KillTweens(*image, true);
    platform::Ref<platform::GameObject> self(&gameObject());
    // The time scales with the alpha left to fade: a CrossfadeOut of 0.35 s at alpha 0.5 gives
    // 0.175 s.
    platform::UiTweens::ColorTo(*image, _closeColor, CrossfadeOut * image->GetColor().w)
        .SetEase(platform::Ease::Linear)
        .SetUpdate(true)
        .OnComplete([self, callback = std::move(transitionCompleteCallback)] {
            if (platform::GameObject* object = self.Get()) {
                object->SetActive(false);
            }
            if (callback) {
                callback();
            }
        });
}

} // namespace stompix
