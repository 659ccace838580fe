#pragma once
// Plays one on-screen hint at a time, chosen by type.
#include "flow/TutorialDictionary.h"
#include "flow/TutorialType.h"
#include "foundation/SingletonBehaviour.h"

#include <functional>
#include <string>

namespace stompix {

class TutorialBase;

class TutorialController : public vantor::SingletonBehaviour<TutorialController> {
public:
    using Callback = std::function<void()>;

    /// The available hints (scene set-up).
    TutorialDictionary& Tutorials() { return _tutorialDictionary; }

    /// Shows the hint of `type` at anchored position (0, yPos) and animates it; once it closes
    /// the controller forgets it, then `onComplete` runs. Refused with an engine error while a
    /// hint is shown ("There is a tutorial which is currently running!") or when no hint has
    /// that type ("There is not a tutorial with type: type").
    void Play(TutorialType type, Callback onComplete = {}, const std::string& text = "",
              float speedMultiplier = 1.0f, float yPos = 0.0f);
    /// Finishes the shown hint (it closes on a later frame); without one, the engine warning
    /// "There is not an active tutorial!".
    void StopActiveTutorial();
    /// The hint now shown, or nullptr.
    TutorialBase* ActiveTutorial() const { return _activeTutorial.Get(); }

private:
    TutorialDictionary _tutorialDictionary;
    platform::Ref<TutorialBase> _activeTutorial;
};

} // namespace stompix
