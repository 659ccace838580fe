#pragma once
// Common behaviour of an on-screen hint: show, wait until finished, hide, report.
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <functional>
#include <string>

namespace platform {
class Label;
class RectTransform;
} // namespace platform

namespace stompix {

/// On the hint's screen object. Animate shows it and asks the routine runner to wait (checked
/// once per frame) until IsClicked; then the object is hidden, the hand's tweens are completed
/// and stopped, and onComplete runs. A hint therefore closes at the earliest on the frame after
/// it was finished.
class TutorialBase : public platform::Component {
public:
    using Callback = std::function<void()>;

    /// Scene set-up: the animated hand and the caption.
    void SetHandImage(platform::RectTransform* hand);
    void SetText(platform::Label* text);
    platform::RectTransform* HandImage() const { return _handImage.Get(); }
    platform::Label* Text() const { return _text.Get(); }

    /// Clears IsClicked, shows the hint, keeps `speedMultiplier`, sets the caption to `text`
    /// unless it is empty (the authored caption stays), then closes once finished (see above).
    virtual void Animate(Callback onComplete, const std::string& text = "", float speedMultiplier = 1.0f);
    /// Finishes the hint (it closes on a later frame).
    virtual void OnFinish();

    float SpeedMultiplier = 1.0f;
    bool IsClicked = false;

private:
    platform::Ref<platform::RectTransform> _handImage;
    platform::Ref<platform::Label> _text;
};

} // namespace stompix
