#pragma once
// An ordered section of a body part's voxel model (a record the part owns, not a component).
#include "platform/event/Event.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"

#include <vector>

namespace platform {
class GameObject;
class Transform;
} // namespace platform

namespace stompix {

class VoxelBehaviour;

/// Reports when all its voxels are gone and can blow its remaining voxels away at once.
class VoxelGroupBehaviour {
public:
    /// `voxelParent`: the object under which the group's voxels lie; `order`: the group's place
    /// within its part (when a group empties, its part blows away the groups of lower order).
    VoxelGroupBehaviour(platform::Transform* voxelParent, int order);
    VoxelGroupBehaviour(const VoxelGroupBehaviour&) = delete;
    VoxelGroupBehaviour& operator=(const VoxelGroupBehaviour&) = delete;
    ~VoxelGroupBehaviour();

    /// Raised when the group has lost all its voxels to hits (or when Destruct is asked to).
    platform::Event<VoxelGroupBehaviour*> Empty;

    /// Collects the voxels under the voxel parent (inactive ones included) and listens to their
    /// Destructed events.
    void Initialize();
    /// Stops listening.
    void Dispose();
    /// Every still active voxel leaves the body for the current level, turns dynamic, receives
    /// an explosion force of 100 from `point` (radius 10) and turns inactive; each is deactivated
    /// after 2 s of real time. No Destructed events; Empty is raised when `fireEvent`.
    void Destruct(const platform::Vec3& point, bool fireEvent);
    /// A voxel of the group was knocked off: raises Empty once every voxel is inactive.
    void OnVoxelDestructed(VoxelBehaviour* voxel);

    int Order() const { return _order; }
    /// True while at least one voxel is active.
    bool IsActive() const;
    platform::Transform* VoxelParent() const;
    /// The voxels collected at Initialize, in hierarchy order (a destroyed one reads as null).
    const std::vector<platform::Ref<VoxelBehaviour>>& Voxels() const { return _voxels; }

private:
    int _order = 0;
    platform::Ref<platform::GameObject> _voxelParent;
    std::vector<platform::Ref<VoxelBehaviour>> _voxels;
    bool _subscribed = false;
};

} // namespace stompix
