/*
 * Keeps references to both fighters' game objects and, in the late update, eases the rig towards
 * the middle between them; while either is absent the rig stays put.
 */
#include "content/levels/RigFollower.h"

#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

#include <algorithm>

namespace stompix {

void RigFollower::SetTargets(platform::Transform* a, platform::Transform* b) {
    _a = a ? &a->gameObject() : nullptr;
    _b = b ? &b->gameObject() : nullptr;
}

void RigFollower::LateUpdate() {
    platform::GameObject* a = _a.Get();
    platform::GameObject* b = _b.Get();
    if (!a || !b) {
        return;
    }
    const float middle = (a->transform().Position().x + b->transform().Position().x) * 0.5f;
    platform::Vec3 p = transform().Position();
    // At 0.02 s and speed 3 the rig covers 6% of the remaining way. The clamp stops a long frame
    // from overshooting: 0.5 s would give 1.5.
    p.x += (middle - p.x) * std::clamp(platform::Time::DeltaTime() * FollowSpeed, 0.0f, 1.0f);
    transform().SetPosition(p);
}

} // namespace stompix
