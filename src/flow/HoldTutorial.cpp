/*
 * Loops a press-and-release animation over the hand and the hold point, while the base class takes
 * the text and the completion callback. The hold point must be set before Animate, or no animation
 * is built.
 */
#include "flow/HoldTutorial.h"

#include "platform/scene/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"

#include <utility>

namespace stompix {

void HoldTutorial::SetHoldPoint(platform::RectTransform* holdPoint) {
    _holdPoint = holdPoint;
}

void HoldTutorial::Animate(Callback onComplete, const std::string& text, float speedMultiplier) {
    // The base gets speed 1; the multiplier is applied only to the tweens below.
    TutorialBase::Animate(std::move(onComplete), text, 1.0f);
    platform::RectTransform* hand = HandImage();
    if (hand) {
        hand->transform().SetLocalScale(InitialScale);
    }
    // Armed before the early return, so a press is handled even when there is nothing to animate.
    FinishOnPress(InitialScale);
    platform::RectTransform* point = _holdPoint.Get();
    if (!hand || !point) {
        return;
    }
    // Zero or a negative value would break the divisions below and counts as 1.
    const float speed = speedMultiplier > 0 ? speedMultiplier : 1.0f;
    platform::Transform& handTransform = hand->transform();
    platform::Transform& pointTransform = point->transform();
    platform::Sequence sequence = platform::TweenManager::CreateSequence();
    sequence.Append(platform::TransformTweens::Scale(handTransform, InitialScale * 0.9f, 0.9f / speed)
                        .SetEase(platform::Ease::Linear));
    sequence.Append(platform::TransformTweens::Scale(pointTransform, InitialScale * 1.5f, 0.9f / speed)
                        .SetEase(platform::Ease::Linear));
    // This pause ignores the speed: a loop takes 2.9 s at speed 1 and 1.7 s at speed 2.
    sequence.AppendInterval(0.5f);
    sequence.Append(platform::TransformTweens::Scale(handTransform, InitialScale, 0.6f / speed)
                        .SetEase(platform::Ease::Linear));
    sequence.Join(platform::TransformTweens::Scale(pointTransform, InitialScale, 0.6f / speed)
                      .SetEase(platform::Ease::Linear));
    sequence.SetLoops(-1, platform::LoopType::Restart).SetTarget(&handTransform).SetUpdate(true);
}

} // namespace stompix
