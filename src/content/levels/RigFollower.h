#pragma once
// Keeps the camera rig between the two fighters along the arena, so the cameras that follow the
// rig keep the fight in frame wherever it moves.
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace platform {
class GameObject;
class Transform;
} // namespace platform

namespace stompix {

/// Every frame the rig's x moves towards the midpoint of the two targets' x (a fraction of the
/// remaining way: frame time x FollowSpeed, at most all of it). Height, depth and the rig's
/// rotation are left alone.
class RigFollower : public platform::Component {
public:
    void SetTargets(platform::Transform* a, platform::Transform* b);
    float FollowSpeed = 3;
    void LateUpdate() override;

private:
    platform::Ref<platform::GameObject> _a;
    platform::Ref<platform::GameObject> _b;
};

} // namespace stompix
