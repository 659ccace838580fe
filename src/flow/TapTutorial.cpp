#include "flow/TapTutorial.h"

#include "fighters/InputController.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/RectTransform.h"

#include <utility>

namespace stompix {

void TapTutorial::Animate(Callback onComplete, const std::string& text, float speedMultiplier) {
    TutorialBase::Animate(std::move(onComplete), text, 1.0f);
    platform::RectTransform* hand = HandImage();
    if (hand) {
        hand->transform().SetLocalScale(InitialScale);
    }
    StopListening();
    if (InputController::Instance()) {
        _pointerToken =
            InputController::PointerDown.Subscribe([this](platform::Vec2 p) { OnPointerDown(p); });
    }
    if (hand) {
        const float duration = speedMultiplier > 0 ? 0.6f / speedMultiplier : 0.6f;
        platform::TransformTweens::Scale(hand->transform(), hand->transform().LocalScale() * 0.8f, duration)
            .SetEase(platform::Ease::Linear)
            .SetLoops(-1, platform::LoopType::Yoyo);
    }
}

void TapTutorial::OnPointerDown(platform::Vec2 /*position*/) {
    StopListening();
    OnFinish();
    if (platform::RectTransform* hand = HandImage()) {
        hand->transform().SetLocalScale(InitialScale);
    }
}

void TapTutorial::StopListening() {
    if (_pointerToken) {
        InputController::PointerDown.Unsubscribe(_pointerToken);
        _pointerToken = {};
    }
}

void TapTutorial::OnDestroy() {
    StopListening();
}

} // namespace stompix
