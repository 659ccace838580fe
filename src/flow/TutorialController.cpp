/*
 * Keeps hints exclusive by holding the shown one in _activeTutorial from Play until its closing
 * callback. StopActiveTutorial only requests the finish, so Play stays refused until that callback
 * empties the slot on a later frame.
 */
#include "flow/TutorialController.h"

#include "flow/TutorialBase.h"
#include "platform/log/Log.h"
#include "platform/ui/RectTransform.h"

#include <utility>

namespace stompix {

void TutorialController::Play(TutorialType type, Callback onComplete, const std::string& text,
                              float speedMultiplier, float yPos) {
    if (_activeTutorial) {
        platform::Log::Error("There is a tutorial which is currently running!");
        return;
    }
    platform::Ref<TutorialBase> found;
    // Covers both a type with no entry and an entry whose hint reference is empty.
    if (!_tutorialDictionary.TryGetValue(type, found) || !found) {
        platform::Log::Error("There is not a tutorial with type: type");
        return;
    }
    // Claimed before Animate, so a nested Play made during it is refused.
    _activeTutorial = found;
    TutorialBase* hint = found.Get();
    if (auto* rect = hint->GetComponent<platform::RectTransform>()) {
        rect->SetAnchoredPosition(platform::Vec2(0, 0));
        // The offset starts from the zero just set, so repeated plays do not add up: yPos 120
        // gives (0, 120) each time.
        if (yPos != 0) {
            rect->SetAnchoredPosition(rect->AnchoredPosition() + platform::Vec2(0, yPos));
        }
    }
    platform::Ref<TutorialController> self(this);
    hint->Animate(
        [self, onComplete = std::move(onComplete)] {
            if (TutorialController* controller = self.Get()) {
                // Released before onComplete runs, so that callback can play the next hint
                // straight away.
                controller->_activeTutorial.Reset();
            }
            if (onComplete) {
                onComplete();
            }
        },
        text, speedMultiplier);
}

void TutorialController::StopActiveTutorial() {
    if (TutorialBase* hint = _activeTutorial.Get()) {
        hint->OnFinish();
    } else {
        platform::Log::Warning("There is not an active tutorial!");
    }
}

} // namespace stompix
