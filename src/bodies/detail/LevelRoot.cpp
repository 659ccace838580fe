#include "bodies/detail/LevelRoot.h"

#include "flow/InGameController.h"
#include "flow/LevelBehaviour.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace stompix::detail {

platform::Transform* CurrentLevelTransform() {
    // Looked up quietly: a body built outside the game loop (tests, tools) has no level, and
    // its loose pieces then go to the scene's root.
    static platform::Ref<InGameController> cached;
    InGameController* controller = cached.Get();
    if (!controller) {
        platform::Engine* engine = platform::Engine::Current();
        controller = engine ? engine->Scenes().FindObjectOfType<InGameController>(false) : nullptr;
        cached = controller;
    }
    LevelBehaviour* level = controller ? controller->CurrentLevel() : nullptr;
    return level ? &level->transform() : nullptr;
}

} // namespace stompix::detail
