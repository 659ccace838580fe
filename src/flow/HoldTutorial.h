#pragma once
// The hold hint: the hand presses down on a growing hold point until the player presses.
#include "flow/TutorialBase.h"
#include "platform/scene/Math.h"

namespace stompix {

/// Forever, restarting from the beginning: the hand to 0.9 x over 0.9 / speed s; then the hold
/// point to 1.5 x over 0.9 / speed s; then, after 0.5 s, both back to the initial scale over
/// 0.6 / speed s. A press on the input hub finishes it, as for the tap hint.
class HoldTutorial : public TutorialBase {
public:
    void Animate(Callback onComplete, const std::string& text = "", float speedMultiplier = 1.0f) override;

    void SetHoldPoint(platform::RectTransform* holdPoint);
    platform::RectTransform* HoldPoint() const { return _holdPoint.Get(); }
    platform::Vec3 InitialScale{1, 1, 1};

private:
    platform::Ref<platform::RectTransform> _holdPoint;
};

} // namespace stompix
