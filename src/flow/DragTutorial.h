#pragma once
// The drag hint: the hand slides along a path until the player starts a confirmed drag.
#include "flow/TutorialBase.h"
#include "platform/scene/Math.h"

#include <vector>

namespace platform {
class GameObject;
}

namespace stompix {

/// The hand starts on the first path point and moves along the path's world positions
/// (straight segments, 1 s, linear), restarting forever; the input hub's DragBegin finishes it.
/// The speed multiplier does not change the drag.
class DragTutorial : public TutorialBase {
public:
    void Animate(Callback onComplete, const std::string& text = "", float speedMultiplier = 1.0f) override;

    /// The drag path, first point first.
    void SetPath(std::vector<platform::Transform*> points);
    size_t PathLength() const { return _pathTransforms.size(); }

private:
    std::vector<platform::Ref<platform::GameObject>> _pathTransforms;
};

} // namespace stompix
