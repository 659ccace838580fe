/*
 * Measures the target against the detector every frame and raises an event when the in-reach state
 * flips. The state survives Dispose, so restarting with the target still in reach raises nothing
 * new.
 */
#include "fighters/ProximityDetector.h"

#include "platform/scene/GameObject.h"

#include <glm/geometric.hpp>

namespace stompix {

using platform::Vec3;

void ProximityDetector::Initialize(platform::Transform* target) {
    _target = target ? &target->gameObject() : nullptr;
    Initialize();
}

void ProximityDetector::Initialize() {
    _detectorOrigin = &gameObject();
    _isInitialized = true;
}

void ProximityDetector::Dispose() {
    _isInitialized = false;
}

platform::Transform* ProximityDetector::CurrentTarget() const {
    platform::GameObject* target = _target.Get();
    return target ? &target->transform() : nullptr;
}

void ProximityDetector::Update() {
    if (!_isInitialized) {
        return;
    }
    platform::GameObject* origin = _detectorOrigin.Get();
    platform::GameObject* target = _target.Get();
    // With the target gone, the last state and distance stay and no event is raised.
    if (!origin || !target) {
        return;
    }
    const platform::Transform& self = origin->transform();
    const Vec3 own = self.Position();
    Vec3 point = target->transform().Position();
    // Levels the heights so that a jump or a taller body does not add to the distance.
    point.y = own.y;
    _distance = glm::distance(own, point);
    const Vec3 local = self.InverseTransformPoint(point);
    // At the default range of 1.5, a target exactly 1.5 ahead is in reach and one at 1.6 is not.
    const bool inRange = local.z > 0 && _distance > 0.1f && _distance <= _range;
    if (inRange == _isTargetInRange) {
        return;
    }
    _isTargetInRange = inRange;
    if (inRange) {
        TargetInRange.Invoke();
    } else {
        TargetOutOfRange.Invoke();
    }
}

} // namespace stompix
