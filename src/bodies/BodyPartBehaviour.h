#pragma once
// One destructible part of a fighter's body: the torso, a leg, an arm or the head.
#include "bodies/BodyPart.h"
#include "bodies/VoxelGroupBehaviour.h"
#include "platform/event/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <memory>
#include <vector>

namespace platform {
class GameObject;
class Transform;
} // namespace platform

namespace stompix {

class DamageSource;
class HitData;
class VoxelBehaviour;

/// Shown as its solid main objects until its first hit, then as its voxel model; each hit
/// knocks random voxels off it. When one of its voxel groups empties, or a part it is connected
/// to is destroyed, the whole part flies apart and its damage sources stop dealing damage.
/// Driven by its body: Initialize, then hits, then Dispose.
class BodyPartBehaviour : public platform::Component {
public:
    BodyPartBehaviour();
    ~BodyPartBehaviour() override;

    /// Raised once, when the part is destroyed, with the part itself.
    platform::Event<BodyPartBehaviour*> Destructed;

    // Content set-up, before the body is initialized.
    BodyPart Type() const { return _type; }
    void SetType(BodyPart type) { _type = type; }
    /// A part with false is ignored by its body altogether (default true).
    bool IsEnabled() const { return _isEnabled; }
    void SetIsEnabled(bool enabled) { _isEnabled = enabled; }
    /// Appends a voxel group: the voxels under `voxelParent`, at `order` within the part.
    VoxelGroupBehaviour& AddVoxelGroup(platform::Transform* voxelParent, int order);
    /// A part whose destruction destroys this part too.
    void AddConnectedBody(BodyPartBehaviour* part);
    /// An object of the solid, undamaged look (shown until the first hit).
    void AddMainObject(platform::GameObject* object);
    /// A container of the voxel look (its cubes are drawn only from the first hit on; their
    /// colliders are always there to be struck).
    void AddVoxelParent(platform::GameObject* object);

    /// Active; collects the damage sources and voxels under the part; initializes them and the
    /// groups; shows the solid look; listens to the groups and the connected parts.
    virtual void Initialize();
    /// Stops listening; disposes every voxel, damage source and group; inactive.
    virtual void Dispose();

    /// Takes `count` random voxels off the part (each picked at most once over the part's
    /// life; an inactive or indestructible one ignores the hit). The first call turns the solid
    /// look into the voxel look.
    void GetHitRandom(const HitData& hitData, int count);
    /// Passes the hit to its voxel when that voxel belongs to this part.
    void GetHit(const HitData& hitData);
    /// Destroys the part once: every active voxel is flung off (impulse inside a sphere of 7),
    /// hidden after 2 s of real time and disposed; Destructed is raised; the damage sources are
    /// disposed. Later calls do nothing.
    void Destruct();
    /// A group emptied: the lower groups (every group for the head and torso) are blown away
    /// from the part's position, then the part is destroyed.
    void OnVoxelGroupEmpty(VoxelGroupBehaviour* group);
    /// A connected part was destroyed: this one is destroyed too.
    void OnConnectedBodyDestructed(BodyPartBehaviour* body);
    /// The part's groups whose order is lower than `group`'s, in array order (a new list).
    std::vector<VoxelGroupBehaviour*> GetLowerGroups(const VoxelGroupBehaviour* group) const;

    /// True from Initialize until the part is destroyed or disposed.
    bool Active() const { return _active; }
    /// Every voxel under the part, collected at Initialize.
    const std::vector<platform::Ref<VoxelBehaviour>>& Voxels() const { return _voxels; }
    /// Whether `voxel` is one of Voxels().
    bool HasVoxel(const VoxelBehaviour* voxel) const;
    /// Voxels this part's hits have not picked yet.
    size_t ActiveVoxelCount() const { return _activeVoxels.size(); }
    const std::vector<std::unique_ptr<VoxelGroupBehaviour>>& VoxelGroups() const { return _voxelGroups; }
    const std::vector<platform::Ref<DamageSource>>& DamageSources() const { return _damageSources; }
    bool FirstHitTaken() const { return _firstHit; }

private:
    void ShowVoxelLook(bool voxelLook);
    void RemoveActiveVoxel(const VoxelBehaviour* voxel);

    BodyPart _type = BodyPart::Body;
    bool _isEnabled = true;
    std::vector<std::unique_ptr<VoxelGroupBehaviour>> _voxelGroups;
    std::vector<platform::Ref<BodyPartBehaviour>> _connectedBodies;
    std::vector<platform::Ref<platform::GameObject>> _mainObjects;
    std::vector<platform::Ref<platform::GameObject>> _voxelParents;
    std::vector<platform::Ref<VoxelBehaviour>> _voxels;
    bool _active = false;
    std::vector<platform::Ref<DamageSource>> _damageSources;
    bool _firstHit = false;
    std::vector<platform::Ref<VoxelBehaviour>> _activeVoxels;
    bool _subscribed = false;
};

} // namespace stompix
