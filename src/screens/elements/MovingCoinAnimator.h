#pragma once
// The spray of coins that flies into the coin counter: each coin bursts out from the start
// point, then flies to the target. The first coin's arrival and the last one's are reported.
//
// Timing for coin i (0-based): shown at once, bursts to a random offset (-150..149 on each axis)
// over 0.5 s starting (i + 1) x 0.05 s after Move, then flies to the target over 1 s (InSine)
// after a 0.2 s pause; on arrival it hides.
#include "platform/event/Event.h"
#include "platform/scene/Component.h"

#include <functional>
#include <vector>

namespace stompix {

class MovingCoinAnimator : public platform::Component {
public:
    /// Scene wiring: the coin sprites (children of this object) and the target marker.
    void Bind(std::vector<platform::GameObject*> coins, platform::GameObject* targetPosition);

    /// Starts the spray; `onFirstCoinCollected` when the first coin arrives, `onLastCoinCollected`
    /// when the last one does (either may be empty).
    void Move(std::function<void()> onFirstCoinCollected, std::function<void()> onLastCoinCollected);
    /// Moves the target marker to `target`'s world position.
    void SetTargetPosition(platform::GameObject& target);
    /// Where the spray starts.
    void SetInitialTransform(platform::GameObject* initial);
    float GetDuration() const { return duration; }
    bool hasTarget() const { return static_cast<bool>(_targetPosition); }
    void SetTargetPositionOffset(platform::Vec3 offset) { _targetPositionOffset = offset; }

    const std::vector<platform::Ref<platform::GameObject>>& Coins() const { return _coins; }

    /// Hides every coin.
    void Start() override;

    float duration = 0;

private:
    void OnBurstFinished(size_t index);

    std::vector<platform::Ref<platform::GameObject>> _coins;
    platform::Ref<platform::GameObject> _targetPosition;
    platform::Ref<platform::GameObject> _initialTransform;
    platform::Vec3 _targetPositionOffset{0};
    platform::Event<> _firstCoinCollected;
    platform::Event<> _lastCoinCollected;
};

} // namespace stompix
