#pragma once
// Physics stands still behind the screens once a level is decided: from the level's completion
// until the next level starts, the physics world is paused in every frame in which an opaque
// screen (the panel on show or the cross-fade cover) hides the whole arena. Nothing in the
// arena is seen then, and nothing in it can change the outcome any more, so the steps it would
// take are work for no one. Headless play follows the same rule, so its lines are the lines of
// a windowed game.
#include "platform/event/Event.h"
#include "platform/scene/Component.h"

namespace stompix {

/// Put one in the scene beside the game controller.
class ArenaPhysicsPause : public platform::Component {
public:
    /// Whether an opaque screen hides the whole arena now.
    static bool ArenaHidden();
    /// True from a level's completion until the next level starts.
    bool LevelDecided() const { return _decided; }

    void OnEnable() override;
    void OnDisable() override;
    /// After the frame's routines and tweens, so the screens are as this frame shows them, and
    /// the state holds for the next frame's physics steps.
    void LateUpdate() override;

private:
    bool _decided = false;
    platform::EventToken _startedToken;
    platform::EventToken _completedToken;
};

} // namespace stompix
