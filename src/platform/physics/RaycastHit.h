#pragma once
// Result of a physics ray query.
#include "platform/scene/Math.h"

namespace platform {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vec3 point{0};      // world position of the hit
    Vec3 normal{0};     // world surface normal at the hit
    float distance = 0; // from the ray's origin, metres
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the collider's attached rigid body, or nullptr
};

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { Collide, Ignore };

} // namespace platform
