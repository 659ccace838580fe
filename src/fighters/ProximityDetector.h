#pragma once
// Watches one target and reports when it comes within reach in front of the fighter.
#include "platform/event/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace platform {
class GameObject;
class Transform;
} // namespace platform

namespace stompix {

/// Every frame while initialized: the target's position, lifted or lowered to the detector's
/// own height, is in reach when it lies in front of the detector (local z > 0), farther than 0.1
/// and at most Range() away. TargetInRange / TargetOutOfRange are raised on changes only.
class ProximityDetector : public platform::Component {
public:
    /// The target has come into reach.
    platform::Event<> TargetInRange;
    /// The target has left the reach.
    platform::Event<> TargetOutOfRange;

    /// Sets the target, takes this object's transform as the origin and starts detecting.
    void Initialize(platform::Transform* target);
    /// Starts detecting again with the current target.
    void Initialize();
    /// Stops detecting (the in-range state is kept as it was).
    void Dispose();

    float Range() const { return _range; }
    void SetRange(float range) { _range = range; }
    bool IsTargetInRange() const { return _isTargetInRange; }
    /// The watched target, or nullptr (none set, or its object is gone).
    platform::Transform* CurrentTarget() const;
    /// The distance measured on the last detecting frame.
    float Distance() const { return _distance; }
    bool IsInitialized() const { return _isInitialized; }

    void Update() override;

private:
    float _range = 1.5f;
    bool _isInitialized = false;
    platform::Ref<platform::GameObject> _detectorOrigin;
    platform::Ref<platform::GameObject> _target;
    bool _isTargetInRange = false;
    float _distance = 0;
};

} // namespace stompix
