/*
 * Pulses the hand image in a looping tween on top of the base hint, until a press finishes it.
 */
#include "flow/TapTutorial.h"

#include "platform/scene/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/RectTransform.h"

#include <utility>

namespace stompix {

void TapTutorial::Animate(Callback onComplete, const std::string& text, float speedMultiplier) {
    TutorialBase::Animate(std::move(onComplete), text, 1.0f);
    platform::RectTransform* hand = HandImage();
    if (hand) {
        // Reset before the tween reads the scale, otherwise a hand left partly shrunk would pulse
        // towards a smaller target.
        hand->transform().SetLocalScale(InitialScale);
    }
    FinishOnPress(InitialScale);
    if (hand) {
        // A multiplier of 2 gives 0.3 s each way; zero or less falls back to 0.6 s.
        const float duration = speedMultiplier > 0 ? 0.6f / speedMultiplier : 0.6f;
        platform::TransformTweens::Scale(hand->transform(), hand->transform().LocalScale() * 0.8f, duration)
            .SetEase(platform::Ease::Linear)
            .SetLoops(-1, platform::LoopType::Yoyo)
            .SetUpdate(true);
    }
}

} // namespace stompix
