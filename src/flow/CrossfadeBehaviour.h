#pragma once
// The full-screen colour cover that hides a level swap: it fades in, the level changes behind
// it, and it fades out again.
#include "platform/scene/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <functional>

namespace platform {
class Image;
}

namespace stompix {

/// On an object carrying a full-screen image above every screen. The image's authored colour is
/// the covered look; the same colour with alpha 0 is the clear look. Fades run on real time.
/// Only one cross-fade lives: a second one destroys its own object when it is created.
class CrossfadeBehaviour : public platform::Component {
public:
    using Callback = std::function<void()>;

    /// The one cross-fade, or nullptr.
    static CrossfadeBehaviour* Instance() { return _instance.Get(); }

    /// Fade-in time, and fade-out time from a fully covered screen, in real seconds.
    float CrossfadeIn = 0.35f;
    float CrossfadeOut = 0.35f;

    /// The image on this object; its colour at the first call is taken as the covered look.
    platform::Image* Image();

    /// Writes "Begin TRANSITION", completes a running fade at once, then fades in from clear and
    /// calls `transitionActiveCallback` (if any) when fully covered.
    void BeginTransition(Callback transitionActiveCallback);
    /// Writes "End TRANSITION", completes a running fade at once, then fades out over
    /// CrossfadeOut x the current alpha, hides the object and calls `transitionCompleteCallback`.
    void EndTransition(Callback transitionCompleteCallback);
    /// Whether a transition was ever begun.
    bool Triggered() const { return _triggered; }

    void Awake() override;
    void OnDestroy() override;

private:
    static inline platform::Ref<CrossfadeBehaviour> _instance;

    platform::Ref<platform::Image> _image;
    platform::Color _openColor{0, 0, 0, 1};
    platform::Color _closeColor{0, 0, 0, 0};
    bool _triggered = false;
};

} // namespace stompix
