#pragma once
// Builds a voxel fighter's object tree from its model.
#include "content/bodies/VoxelFighterModel.h"
#include "platform/scene/Color.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform {
class BoxCollider;
class GameObject;
class Puppet;
class Rigidbody;
class Transform;
} // namespace platform

namespace stompix {

class BodyBehaviour;
class HealthBarBehaviour;
class ProximityDetector;

/// What one fighter looks like.
struct FighterLook {
    /// Colours by slot; slots not named here keep the model's colours.
    std::map<std::string, platform::Color> colors;
    /// Scale of the whole figure (sizes, reach; masses with its cube). 1 is the model's size.
    float size = 1;
    /// The visible body faces -x instead of +x (the mover faces +x either way).
    bool facesLeft = false;
    /// Parts that wear the model's armour on them (BodyPartSpec::armourCore, armourPaint).
    std::set<BodyPart> armour;
};

/// The pieces of a built fighter that its controller and the level wire up.
struct VoxelFighter {
    platform::GameObject* root = nullptr;
    BodyBehaviour* body = nullptr;
    /// The rigid connector anchoring the ragdoll at the hips, frozen while the fighter poses.
    platform::Rigidbody* puppetConnector = nullptr;
    ProximityDetector* detector = nullptr;
    HealthBarBehaviour* healthBar = nullptr;
    platform::Puppet* puppet = nullptr;
    /// The animated model (the body's root: faces the opponent); its skeleton drives the puppet.
    platform::Transform* model = nullptr;
    /// The physical bones' boxes, in model order: together they hold the figure in any pose.
    std::vector<platform::BoxCollider*> boneBoxes;
};

class VoxelFighterBuilder {
public:
    /// Fills `root` with a fighter:
    ///
    ///   root                        unrotated, standing on the ground
    ///     PuppetConnector           rigid body + joint holding the ragdoll's hips
    ///     Body                      BodyBehaviour; never moved
    ///       Mover                   kinematic body, forward +x, carried along the arena
    ///         Model                 faces the opponent; animated skeleton, detector, health bar
    ///       Ragdoll                 Puppet; the physical bones, parts, voxels, damage sources
    ///
    /// The controller component is the caller's to add to `root`.
    static VoxelFighter Build(platform::GameObject& root, const VoxelFighterModel& model,
                              const FighterLook& look = {});
};

} // namespace stompix
