/*
 * Gathers the voxels under one parent object, watches each for its Destructed event and raises
 * Empty when none is active any more. Initialize fills _voxels and subscribes; hits then arrive
 * through OnVoxelDestructed, while Destruct throws off what is left in one go. The subscriptions
 * are tied to this object, so Dispose has to run before it dies, which the destructor sees to.
 */
#include "bodies/VoxelGroupBehaviour.h"

#include "bodies/VoxelBehaviour.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

#include <algorithm>

namespace stompix {

namespace {
constexpr float BlownAwayLifetime = 2.0f;
constexpr float ExplosionForce = 100.0f;
constexpr float ExplosionRadius = 10.0f;
} // namespace

VoxelGroupBehaviour::VoxelGroupBehaviour(platform::Transform* voxelParent, int order)
    : _order(order), _voxelParent(voxelParent ? &voxelParent->gameObject() : nullptr) {}

VoxelGroupBehaviour::~VoxelGroupBehaviour() {
    Dispose();
}

platform::Transform* VoxelGroupBehaviour::VoxelParent() const {
    auto* object = _voxelParent.Get();
    return object ? &object->transform() : nullptr;
}

void VoxelGroupBehaviour::Initialize() {
    // Has to run while _voxels still holds the old list: were that cleared first, the old voxels
    // would stay subscribed and a repeated Initialize would subscribe them twice.
    Dispose();
    _voxels.clear();
    std::vector<VoxelBehaviour*> found;
    if (auto* parent = _voxelParent.Get()) {
        parent->GetComponentsInChildren(found, true);
    }
    _voxels.reserve(found.size());
    for (VoxelBehaviour* voxel : found) {
        voxel->Destructed.Subscribe(this, &VoxelGroupBehaviour::OnVoxelDestructed);
        _voxels.emplace_back(voxel);
    }
    _subscribed = true;
}

void VoxelGroupBehaviour::Dispose() {
    if (!_subscribed) {
        return;
    }
    _subscribed = false;
    for (const auto& ref : _voxels) {
        if (VoxelBehaviour* voxel = ref.Get()) {
            voxel->Destructed.Unsubscribe(this, &VoxelGroupBehaviour::OnVoxelDestructed);
        }
    }
}

bool VoxelGroupBehaviour::IsActive() const {
    return std::any_of(_voxels.begin(), _voxels.end(), [](const auto& ref) {
        const VoxelBehaviour* voxel = ref.Get();
        return voxel && voxel->IsActive();
    });
}

void VoxelGroupBehaviour::OnVoxelDestructed(VoxelBehaviour*) {
    // Counts on the voxel already reading as inactive when its event arrives; otherwise the last
    // one would keep the group active and Empty would not be raised.
    if (!IsActive()) {
        Empty.Invoke(this);
    }
}

void VoxelGroupBehaviour::Destruct(const platform::Vec3& point, bool fireEvent) {
    for (const auto& ref : _voxels) {
        VoxelBehaviour* voxel = ref.Get();
        if (!voxel || !voxel->IsActive()) {
            continue;
        }
        voxel->DetachFromBody();
        voxel->DeactivateAfter(BlownAwayLifetime);
        // The body must be dynamic before the force below, since a kinematic one ignores forces.
        voxel->ToggleRigidBody(true);
        if (auto* body = voxel->Rigidbody()) {
            body->AddExplosionForce(ExplosionForce, point, ExplosionRadius, 0, platform::ForceMode::Force);
        }
        voxel->Dispose();
    }
    if (fireEvent) {
        Empty.Invoke(this);
    }
}

} // namespace stompix
