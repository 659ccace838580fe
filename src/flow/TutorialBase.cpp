/*
 * Shows a hint, polls until IsClicked is set, then hides it and reports back. Finishing sets only
 * that flag, whether OnFinish is called directly or by a press; the closing work is done by the
 * routine that Animate leaves waiting in CoroutineController.
 */
#include "flow/TutorialBase.h"

#include "fighters/InputController.h"
#include "foundation/CoroutineController.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

#include <utility>

namespace stompix {

void TutorialBase::SetHandImage(platform::RectTransform* hand) {
    _handImage = hand;
}

void TutorialBase::SetText(platform::Label* text) {
    _text = text;
}

void TutorialBase::Animate(Callback onComplete, const std::string& text, float speedMultiplier) {
    // Cleared before the wait starts, or a hint shown a second time would close at once.
    IsClicked = false;
    gameObject().SetActive(true);
    SpeedMultiplier = speedMultiplier;
    if (!text.empty()) {
        if (platform::Label* label = _text.Get()) {
            label->SetText(text);
        }
    }
    platform::Ref<TutorialBase> self(this);
    // Passes no key, so several hints can wait side by side. The predicate also holds once the
    // hint is gone, so onComplete still runs then.
    vantor::CoroutineController::DoAfterCondition(
        [self] { return !self || self->IsClicked; },
        [self, onComplete = std::move(onComplete)] {
            if (TutorialBase* hint = self.Get()) {
                hint->gameObject().SetActive(false);
                if (platform::RectTransform* hand = hint->HandImage()) {
                    platform::TransformTweens::Kill(hand->transform(), true);
                }
            }
            if (onComplete) {
                onComplete();
            }
        });
}

void TutorialBase::FinishOnPress(platform::Vec3 handScale) {
    // Drops the earlier subscription even when there is no input hub; the hint then waits for
    // another call to OnFinish.
    StopListening();
    if (!InputController::Instance()) {
        return;
    }
    // Capturing `this` relies on OnDestroy, which stops listening before the hint goes away.
    FinishOnFirst(InputController::PointerDown, [this, handScale] {
        if (platform::RectTransform* hand = HandImage()) {
            hand->transform().SetLocalScale(handScale);
        }
    });
}

void TutorialBase::OnFinish() {
    IsClicked = true;
}

} // namespace stompix
