/*
 * Places a virtual camera from its targets and keeps the list from which the live one is chosen.
 * OnEnable and OnDisable maintain that shared list, PickLive scans it, and UpdateState moves a
 * camera's transform in the order follow, aim, frame. _state is a snapshot taken from the
 * transform and lens at the end, so a lens change reaches State() with the next update.
 */
#include "platform/camera/VirtualCamera.h"

#include "platform/camera/FollowOffset.h"
#include "platform/camera/GroupFraming.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace platform {
namespace {
// A function-local static is built on first use, so the list exists whenever a camera first needs
// it. The pointers do not own their cameras; a camera's destructor takes it out.
std::vector<VirtualCamera*>& Registry() {
    static std::vector<VirtualCamera*> cameras;
    return cameras;
}
uint64_t& NextStamp() {
    static uint64_t stamp = 0;
    return stamp;
}
} // namespace

Transform* VirtualCamera::Follow() const {
    GameObject* o = _follow.Get();
    return o ? &o->transform() : nullptr;
}

// Keeps the game object rather than the transform, so that Follow() can give nullptr once the
// object is destroyed.
void VirtualCamera::SetFollow(Transform* target) {
    _follow = target ? &target->gameObject() : nullptr;
}

Transform* VirtualCamera::LookAt() const {
    GameObject* o = _lookAt.Get();
    return o ? &o->transform() : nullptr;
}

void VirtualCamera::SetLookAt(Transform* target) {
    _lookAt = target ? &target->gameObject() : nullptr;
}

void VirtualCamera::ReadTransform() {
    _state.position = transform().Position();
    _state.rotation = transform().Rotation();
    _state.fieldOfView = _fieldOfView;
    _state.nearClip = _nearClip;
    _state.farClip = _farClip;
}

const CameraState& VirtualCamera::UpdateState(float deltaTime) {
    Transform& self = transform();
    if (const Transform* follow = Follow()) {
        const FollowOffset* offset = GetComponent<FollowOffset>();
        self.SetPosition(offset ? offset->CameraPosition(*follow) : follow->Position());
    }
    // Aiming comes after following because the direction depends on the new position. A target
    // practically at the camera gives no usable direction, so the old rotation stays.
    if (const Transform* lookAt = LookAt()) {
        const Vec3 towards = lookAt->Position() - self.Position();
        if (math::SqrMagnitude(towards) > math::Epsilon) {
            self.SetRotation(math::LookRotation(towards));
        }
    }
    // Only a following camera is placed afresh every update, so only it can be moved back from
    // that placement without drifting.
    if (GroupFraming* framing = GetComponent<GroupFraming>(); framing && Follow()) {
        // A height of 0 counts as 1, which avoids a division by zero.
        const float aspect =
            static_cast<float>(Screen::Width()) / static_cast<float>(std::max(Screen::Height(), 1));
        framing->Apply(self, _fieldOfView, aspect, deltaTime);
    }
    ReadTransform();
    return _state;
}

const std::vector<VirtualCamera*>& VirtualCamera::AllActive() {
    return Registry();
}

VirtualCamera* VirtualCamera::PickLive() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : Registry()) {
        // Registry order is activation order, so ">=" lets the later of equal priorities win.
        if (!best || c->_priority >= best->_priority) {
            best = c;
        }
    }
    return best;
}

void VirtualCamera::Awake() {
    ReadTransform();
}

void VirtualCamera::OnEnable() {
    auto& all = Registry();
    // Removing an earlier entry first keeps a camera in the list once and moves it to the end,
    // where it wins ties.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    all.push_back(this);
    _activationStamp = ++NextStamp();
}

void VirtualCamera::OnDisable() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

} // namespace platform
