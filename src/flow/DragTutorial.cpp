/*
 * Runs the drag hint by placing the hand, letting the base class start the tutorial, and then
 * looping the hand along the path until a drag begins. The path is read as world positions on each
 * Animate call, so points moved later do not bend a running loop.
 */
#include "flow/DragTutorial.h"

#include "fighters/InputController.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/RectTransform.h"

#include <utility>

namespace stompix {

void DragTutorial::SetPath(std::vector<platform::Transform*> points) {
    _pathTransforms.clear();
    for (platform::Transform* point : points) {
        // A null point keeps its slot as an empty reference, which Animate skips.
        _pathTransforms.emplace_back(point ? &point->gameObject() : nullptr);
    }
}

void DragTutorial::Animate(Callback onComplete, const std::string& text, float /*speedMultiplier*/) {
    platform::RectTransform* hand = HandImage();
    if (hand && !_pathTransforms.empty()) {
        if (platform::GameObject* first = _pathTransforms.front().Get()) {
            hand->transform().SetPosition(first->transform().Position());
        }
    }
    TutorialBase::Animate(std::move(onComplete), text, 1.0f);
    std::vector<platform::Vec3> path;
    path.reserve(_pathTransforms.size());
    for (const auto& point : _pathTransforms) {
        if (platform::GameObject* object = point.Get()) {
            path.push_back(object->transform().Position());
        }
    }
    // Must come before FinishOnFirst, or it would drop the DragBegin listener just added. Without
    // an input hub no drag listener is added.
    StopListening();
    if (InputController::Instance()) {
        FinishOnFirst(InputController::DragBegin);
    }
    // With every point gone the hand gets no tween.
    if (hand && !path.empty()) {
        platform::TransformTweens::Path(hand->transform(), std::move(path), 1.0f, platform::PathType::Linear,
                                        10)
            .SetEase(platform::Ease::Linear)
            .SetLoops(-1, platform::LoopType::Restart)
            .SetUpdate(true); // a hint keeps its pace in slow motion
    }
}

} // namespace stompix
