#pragma once
// The payloads of the physics callbacks (Component::OnCollisionEnter/Exit).
#include "platform/scene/Math.h"

#include <vector>

namespace platform {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

/// One point of contact between two colliders, seen from the receiving side.
struct ContactPoint {
    Vec3 point{0};        // world position of the contact
    Vec3 normal{0};       // world normal, pointing from the other collider towards this one
    float separation = 0; // signed distance; negative when the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A collision as delivered to one side of a contact pair. Every pointer refers to the *other*
/// side and is valid for the duration of the callback only; keep a Ref to hold on to it.
struct Collision {
    Collider* collider = nullptr;       // the other collider
    Rigidbody* rigidbody = nullptr;     // the other collider's attached rigid body, or nullptr
    GameObject* gameObject = nullptr;   // the other rigid body's object, else the other collider's
    Transform* transform = nullptr;     // transform of `gameObject`
    std::vector<ContactPoint> contacts; // empty for exit callbacks
    Vec3 relativeVelocity{0};           // velocity of this side minus the other's at the first contact (m/s)
    Vec3 impulse{0};                    // total impulse the step applied to this side (N s)
};

} // namespace platform
