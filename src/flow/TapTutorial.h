#pragma once
// The tap hint: the hand pulses until the player presses the screen.
#include "flow/TutorialBase.h"
#include "platform/scene/Math.h"

namespace stompix {

/// The hand's scale goes to 0.8 x and back, 0.6 / speedMultiplier seconds each way, forever; a
/// press on the input hub finishes the hint and resets the hand's scale.
class TapTutorial : public TutorialBase {
public:
    void Animate(Callback onComplete, const std::string& text = "", float speedMultiplier = 1.0f) override;

    platform::Vec3 InitialScale{1, 1, 1};
};

} // namespace stompix
