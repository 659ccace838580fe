/*
 * Gives a level its default start and end, reporting both through static events so that listeners
 * need no pointer to the level.
 */
#include "flow/LevelBehaviour.h"

#include "flow/ConfettiBehaviour.h"
#include "foundation/CoroutineController.h"
#include "platform/camera/Camera.h"

namespace stompix {

void LevelBehaviour::Initialize(Callback onInitialized) {
    Started.Invoke();
    if (_skybox) {
        if (platform::Camera* camera = platform::Camera::Main()) {
            camera->SetBackgroundColor(*_skybox);
        }
    }
    if (onInitialized) {
        onInitialized();
    }
}

void LevelBehaviour::Dispose() {}

void LevelBehaviour::Complete(bool isSuccess, float delayTime) {
    if (isSuccess) {
        ConfettiBehaviour::Launch();
    }
    // The delayed call captures only the result, so it does not depend on this level still
    // existing.
    vantor::CoroutineController::DoAfterGivenTime(delayTime, [isSuccess] { Completed.Invoke(isSuccess); });
}

} // namespace stompix
