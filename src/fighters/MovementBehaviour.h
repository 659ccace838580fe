#pragma once
// Carries a fighter's body along the arena's x axis at the fighter's speed, within x = -11..11.
#include "fighters/CharData.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"

#include <memory>

namespace platform {
class GameObject;
class Rigidbody;
class Transform;
} // namespace platform

namespace stompix {

/// One per body, created by the body with its moving transform (the mover) and its stats. The
/// body calls Tick() once per physics step. The mover keeps the height and depth it had when this
/// object was built; only x changes.
class MovementBehaviour {
public:
    /// The arena bound of x on both sides.
    static constexpr float MaxPosition = 11.0f;

    /// Moves the rigid body on `movingTransform`'s object (its transform when it has none).
    MovementBehaviour(platform::Transform& movingTransform, std::shared_ptr<CharData> stat);

    /// Direction 0, then movement runs on every Tick.
    void Initialize();
    /// Movement stops; Tick does nothing from now on.
    void Dispose();
    /// One physics step: Move(MovementDirection()) while initialized.
    void Tick();
    /// x += step length * (x of the mover's forward) * dir * Speed(), clamped to -11..11, at the
    /// initial height and depth.
    void Move(float dir);

    float MovementDirection() const { return _direction; }
    /// Stored clamped to -1..1.
    void SetMovementDirection(float direction);
    /// Units per second: the fighter's speed / 10 (1 to 10).
    float Speed() const;
    bool IsInitialized() const { return _isInitialized; }

private:
    platform::Vec3 CurrentPosition() const;

    platform::Ref<platform::Rigidbody> _movingTransform;
    platform::Ref<platform::GameObject> _movingObject; // used when the mover has no rigid body
    std::shared_ptr<CharData> _stat;
    float _direction = 0;
    bool _isInitialized = false;
    platform::Vec3 _initialPos{0};
    float _maxPosition = MaxPosition;
};

} // namespace stompix
