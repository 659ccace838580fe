/*
 * Runs the coin spray as two chained tweens per coin. Move resets the coins, places this object at
 * the start point and launches the bursts; the end of a burst calls OnBurstFinished, which
 * launches the flight to the marker. The coins have to be bound first, since Start and Move loop
 * over that list. The tween callbacks hold a Ref to the animator and check it, so they do nothing
 * once it is gone.
 */
#include "screens/elements/MovingCoinAnimator.h"

#include "platform/time/Random.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/RectTransform.h"

namespace stompix {
namespace {
platform::Vec3 WorldOf(platform::GameObject& object) {
    if (const platform::RectTransform* rect = platform::RectTransform::Of(object)) {
        return rect->Position();
    }
    return object.transform().Position();
}
void PlaceAt(platform::GameObject& object, const platform::Vec3& world) {
    if (platform::RectTransform* rect = platform::RectTransform::Of(object)) {
        rect->SetPosition(world);
    } else {
        object.transform().SetPosition(world);
    }
}
} // namespace

void MovingCoinAnimator::Bind(std::vector<platform::GameObject*> coins,
                              platform::GameObject* targetPosition) {
    _coins.clear();
    for (platform::GameObject* coin : coins) {
        _coins.emplace_back(coin);
    }
    _targetPosition = targetPosition;
}

void MovingCoinAnimator::Start() {
    for (const auto& coin : _coins) {
        if (platform::GameObject* c = coin.Get()) {
            c->SetActive(false);
        }
    }
}

// Copies the position once, so the marker does not follow a target that moves later.
// SetInitialTransform instead keeps the object, and Move reads its position at every spray.
void MovingCoinAnimator::SetTargetPosition(platform::GameObject& target) {
    if (platform::GameObject* marker = _targetPosition.Get()) {
        PlaceAt(*marker, WorldOf(target));
    }
}

void MovingCoinAnimator::SetInitialTransform(platform::GameObject* initial) {
    _initialTransform = initial;
}

void MovingCoinAnimator::Move(std::function<void()> onFirstCoinCollected,
                              std::function<void()> onLastCoinCollected) {
    // A coin may still be flying from an earlier spray, so its tweens are killed before the reset;
    // otherwise they would go on moving it. Local zero puts it on this object, so placing this
    // object below sets the start point for the coins.
    for (const auto& coin : _coins) {
        if (platform::GameObject* c = coin.Get()) {
            platform::TransformTweens::Kill(c->transform());
            c->transform().SetLocalPosition(platform::Vec3(0));
            c->transform().SetLocalScale(platform::Vec3(1));
        }
    }
    if (platform::GameObject* start = _initialTransform.Get()) {
        PlaceAt(gameObject(), WorldOf(*start));
    }
    // Drops the callbacks of the previous spray, which this one would otherwise raise again.
    _firstCoinCollected.Clear();
    _lastCoinCollected.Clear();
    if (onFirstCoinCollected) {
        _firstCoinCollected.Subscribe(std::move(onFirstCoinCollected));
    }
    if (onLastCoinCollected) {
        _lastCoinCollected.Subscribe(std::move(onLastCoinCollected));
    }
    platform::Ref<MovingCoinAnimator> self(this);
    for (size_t i = 0; i < _coins.size(); ++i) {
        platform::GameObject* coin = _coins[i].Get();
        if (!coin) {
            continue;
        }
        coin->SetActive(true);
        const float x = static_cast<float>(platform::Random::Range(-150, 150));
        const float y = static_cast<float>(platform::Random::Range(-150, 150));
        // Coin 0 bursts from 0.05 s to 0.55 s, pauses 0.2 s and lands at 1.75 s. Each next coin
        // lands 0.05 s later, so coin 9 lands at 2.2 s.
        platform::TransformTweens::LocalMove(coin->transform(), platform::Vec3(x, y, 0), 0.5f)
            .SetDelay(static_cast<float>(i + 1) * 0.05f)
            .OnComplete([self, i] {
                if (MovingCoinAnimator* animator = self.Get()) {
                    animator->OnBurstFinished(i);
                }
            });
    }
}

void MovingCoinAnimator::OnBurstFinished(size_t index) {
    platform::GameObject* coin = _coins[index].Get();
    if (!coin) {
        return;
    }
    duration = 1;
    // Read when the burst ends, so a marker moved during the burst still counts. Without a marker
    // the coin moves only by the offset, and its arrival is still reported.
    platform::Vec3 target = WorldOf(*coin);
    if (platform::GameObject* marker = _targetPosition.Get()) {
        target = WorldOf(*marker);
    }
    target += _targetPositionOffset;
    platform::Ref<MovingCoinAnimator> self(this);
    platform::TransformTweens::Move(coin->transform(), target, 1.0f)
        .SetEase(platform::Ease::InSine)
        .SetDelay(0.2f)
        .OnComplete([self, index] {
            MovingCoinAnimator* animator = self.Get();
            if (!animator) {
                return;
            }
            if (platform::GameObject* c = animator->_coins[index].Get()) {
                c->SetActive(false);
                platform::TransformTweens::Kill(c->transform());
            }
            // With a single coin both conditions hold, and the first callback runs before the last
            // one.
            if (index == 0) {
                animator->_firstCoinCollected.Invoke();
            }
            if (index + 1 == animator->_coins.size()) {
                animator->_lastCoinCollected.Invoke();
            }
        });
}

} // namespace stompix
