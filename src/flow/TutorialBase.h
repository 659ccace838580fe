#pragma once
// Common behaviour of an on-screen hint: show, wait until finished, hide, report.
#include "platform/event/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"

#include <functional>
#include <string>
#include <utility>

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

    void OnDestroy() override { StopListening(); }

protected:
    /// From now on the first `event` stops listening, finishes the hint and then runs `then`.
    /// Listening again replaces the earlier subscription.
    template <class... A>
    void FinishOnFirst(platform::Event<A...>& event, std::function<void()> then = {}) {
        StopListening();
        // Unsubscribing inside the dispatch only marks the handler, so `then` outlives the call.
        const platform::EventToken token = event.Subscribe([this, then = std::move(then)](A...) {
            StopListening();
            OnFinish();
            if (then) {
                then();
            }
        });
        _stopListening = [&event, token] { event.Unsubscribe(token); };
    }
    /// The tap and hold hints: the input hub's next press (when the hub exists) finishes the hint
    /// and puts the hand back at `handScale`.
    void FinishOnPress(platform::Vec3 handScale);
    void StopListening() {
        if (std::function<void()> stop = std::exchange(_stopListening, {})) {
            stop();
        }
    }

private:
    platform::Ref<platform::RectTransform> _handImage;
    platform::Ref<platform::Label> _text;
    std::function<void()> _stopListening;
};

} // namespace stompix
