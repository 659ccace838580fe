/*
 * Takes a body part from its solid look through the loss of single voxels to flying apart.
 * Initialize gathers voxels and damage sources and subscribes to the groups and connected parts,
 * so it has to run before hits arrive. A hit knocks voxels off; when that empties a group, its
 * Empty event leads to Destruct, whose Destructed event brings down the parts connected to this
 * one in the same way. _voxels keeps the full list for lookups and teardown, while _activeVoxels
 * is the shrinking pool for random picks, and _active lets Destruct run once.
 */
#include "bodies/BodyPartBehaviour.h"

#include "bodies/VoxelBehaviour.h"
#include "bodies/detail/RandomVectors.h"
#include "combat/DamageSource.h"
#include "combat/HitData.h"
#include "fighters/CharacterController.h" // completes the owner handle of DamageSource
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Renderers.h"
#include "platform/time/Random.h"

#include <algorithm>

namespace stompix {

namespace {
constexpr float FlungOffLifetime = 2.0f;
// Upper limit of the fling: it scales a random vector inside the unit sphere, so a vector of
// length 0.5 gives an impulse of 3.5.
constexpr float FlingImpulse = 7.0f;
} // namespace

BodyPartBehaviour::BodyPartBehaviour() = default;

BodyPartBehaviour::~BodyPartBehaviour() = default;

// The returned reference stays valid when more groups are added, because the vector holds pointers
// to them. Add groups before Initialize, which subscribes to those present at that moment.
VoxelGroupBehaviour& BodyPartBehaviour::AddVoxelGroup(platform::Transform* voxelParent, int order) {
    _voxelGroups.push_back(std::make_unique<VoxelGroupBehaviour>(voxelParent, order));
    return *_voxelGroups.back();
}

// The link works one way: this part falls with `part`, but `part` falls with this one only if it
// is given the reverse link.
void BodyPartBehaviour::AddConnectedBody(BodyPartBehaviour* part) {
    _connectedBodies.emplace_back(part);
}

void BodyPartBehaviour::AddMainObject(platform::GameObject* object) {
    _mainObjects.emplace_back(object);
}

void BodyPartBehaviour::AddVoxelParent(platform::GameObject* object) {
    _voxelParents.emplace_back(object);
}

bool BodyPartBehaviour::HasVoxel(const VoxelBehaviour* voxel) const {
    return voxel &&
           std::any_of(_voxels.begin(), _voxels.end(), [voxel](const auto& v) { return v == voxel; });
}

void BodyPartBehaviour::Initialize() {
    _active = true;

    std::vector<DamageSource*> sources;
    gameObject().GetComponentsInChildren(sources, true);
    _damageSources.assign(sources.begin(), sources.end());
    std::vector<VoxelBehaviour*> voxels;
    gameObject().GetComponentsInChildren(voxels, true);
    _voxels.assign(voxels.begin(), voxels.end());
    // A separate copy, because picks leave this list while _voxels must still reach each voxel in
    // Destruct and Dispose.
    _activeVoxels = _voxels;

    for (VoxelBehaviour* voxel : voxels) {
        voxel->Initialize();
    }
    for (DamageSource* source : sources) {
        source->Initialize();
    }
    for (auto& group : _voxelGroups) {
        group->Initialize();
    }

    ShowVoxelLook(false);

    // Keeps a repeated Initialize from subscribing twice, which would run the handlers twice for
    // one event.
    if (!_subscribed) {
        for (auto& group : _voxelGroups) {
            group->Empty.Subscribe(this, &BodyPartBehaviour::OnVoxelGroupEmpty);
        }
        for (const auto& ref : _connectedBodies) {
            if (BodyPartBehaviour* part = ref.Get()) {
                part->Destructed.Subscribe(this, &BodyPartBehaviour::OnConnectedBodyDestructed);
            }
        }
        _subscribed = true;
    }
}

// Listening stops before anything is torn down, so no event raised meanwhile can start Destruct.
// Destructed is not raised here.
void BodyPartBehaviour::Dispose() {
    if (_subscribed) {
        for (auto& group : _voxelGroups) {
            group->Empty.Unsubscribe(this, &BodyPartBehaviour::OnVoxelGroupEmpty);
        }
        for (const auto& ref : _connectedBodies) {
            if (BodyPartBehaviour* part = ref.Get()) {
                part->Destructed.Unsubscribe(this, &BodyPartBehaviour::OnConnectedBodyDestructed);
            }
        }
        _subscribed = false;
    }
    for (const auto& ref : _voxels) {
        if (VoxelBehaviour* voxel = ref.Get()) {
            voxel->Dispose();
        }
    }
    for (const auto& ref : _damageSources) {
        if (DamageSource* source = ref.Get()) {
            source->Dispose();
        }
    }
    for (auto& group : _voxelGroups) {
        group->Dispose();
    }
    _active = false;
}

void BodyPartBehaviour::ShowVoxelLook(bool voxelLook) {
    for (const auto& ref : _mainObjects) {
        if (platform::GameObject* object = ref.Get()) {
            object->SetActive(!voxelLook);
        }
    }
    // The voxel containers stay active so that their cubes can be struck before they are seen.
    std::vector<platform::CubeRenderer*> renderers;
    for (const auto& ref : _voxelParents) {
        if (platform::GameObject* object = ref.Get()) {
            renderers.clear();
            object->GetComponentsInChildren(renderers, true);
            for (platform::CubeRenderer* renderer : renderers) {
                renderer->SetEnabled(voxelLook);
            }
        }
    }
}

void BodyPartBehaviour::RemoveActiveVoxel(const VoxelBehaviour* voxel) {
    auto it = std::find_if(_activeVoxels.begin(), _activeVoxels.end(),
                           [voxel](const auto& v) { return v == voxel; });
    if (it != _activeVoxels.end()) {
        _activeVoxels.erase(it);
    }
}

// Each pass draws from what is left in the pool, so 3 remaining voxels and a count of 5 give three
// hits and then a stop. A pick counts even when its voxel ignores the hit.
void BodyPartBehaviour::GetHitRandom(const HitData& hitData, int count) {
    if (!_firstHit) {
        ShowVoxelLook(true);
    }
    _firstHit = true;
    for (int i = 0; i < count; ++i) {
        if (_activeVoxels.empty()) {
            break;
        }
        const auto index = static_cast<size_t>(platform::Random::Index(_activeVoxels.size()));
        // Copied before the erase, which would otherwise take the reference out from under the hit
        // below.
        platform::Ref<VoxelBehaviour> picked = _activeVoxels[index];
        _activeVoxels.erase(_activeVoxels.begin() + static_cast<std::ptrdiff_t>(index));
        // A knock-off can empty a group and destroy this part, which clears the list; the pick
        // has already left it.
        if (VoxelBehaviour* voxel = picked.Get()) {
            voxel->GetHit(hitData);
        }
    }
}

void BodyPartBehaviour::GetHit(const HitData& hitData) {
    // HasVoxel is false for null, so a hit without a voxel ends here as well.
    if (VoxelBehaviour* voxel = hitData.Voxel(); HasVoxel(voxel)) {
        voxel->GetHit(hitData);
    }
}

std::vector<VoxelGroupBehaviour*> BodyPartBehaviour::GetLowerGroups(const VoxelGroupBehaviour* group) const {
    std::vector<VoxelGroupBehaviour*> lower;
    if (!group) {
        return lower;
    }
    // The comparison is strict: with orders 0, 1, 2 and 2, a group of order 2 yields those of 0
    // and 1, not its equal.
    for (const auto& g : _voxelGroups) {
        if (g->Order() < group->Order()) {
            lower.push_back(g.get());
        }
    }
    return lower;
}

void BodyPartBehaviour::OnVoxelGroupEmpty(VoxelGroupBehaviour* group) {
    std::vector<VoxelGroupBehaviour*> groups;
    if (_type == BodyPart::Head || _type == BodyPart::Body) {
        for (const auto& g : _voxelGroups) {
            groups.push_back(g.get());
        }
    } else {
        groups = GetLowerGroups(group);
    }
    const platform::Vec3 point = transform().Position();
    // Runs before Destruct, which skips the voxels made inactive here and flings only the rest.
    // Passing false keeps the groups from raising Empty and coming back into this handler.
    for (VoxelGroupBehaviour* g : groups) {
        g->Destruct(point, false);
    }
    Destruct();
}

void BodyPartBehaviour::OnConnectedBodyDestructed(BodyPartBehaviour*) {
    Destruct();
}

void BodyPartBehaviour::Destruct() {
    if (!_active) {
        return;
    }
    // Cleared before Destructed is raised: two parts connected to each other would otherwise keep
    // destroying one another without end.
    _active = false;
    // A part that falls apart before its first hit still bursts into its cubes.
    ShowVoxelLook(true);
    // The cubes had to be shown before this loop, since their renderers are found through the
    // voxel containers, which the cubes leave here.
    for (const auto& ref : _voxels) {
        VoxelBehaviour* voxel = ref.Get();
        if (!voxel || !voxel->IsActive()) {
            continue;
        }
        voxel->DetachFromBody();
        voxel->Hide(FlungOffLifetime);
        voxel->ToggleRigidBody(true);
        if (auto* body = voxel->Rigidbody()) {
            body->AddForce(detail::RandomInsideUnitSphere() * FlingImpulse, platform::ForceMode::Impulse);
        }
        // Dispose raises no Destructed, so the voxel's group does not report itself empty during
        // the fling. Indestructible voxels go too, as GetHit is not used.
        voxel->Dispose();
        RemoveActiveVoxel(voxel);
    }
    // Listeners run while the damage sources are not yet disposed by this call.
    Destructed.Invoke(this);
    for (const auto& ref : _damageSources) {
        if (DamageSource* source = ref.Get()) {
            source->Dispose();
        }
    }
}

} // namespace stompix
