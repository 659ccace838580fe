#pragma once
// The authored voxel fighter, as read from content/bodies: the skeleton (bones at their joints,
// collision boxes, masses, joint limits), the voxel model of each body part with its groups, the
// hitting surfaces, the mounted weapons, and where the connector, detector and health bar sit.
// Everything is given in model space: metres, feet on y = 0, facing +z, the fighter's left at -x.
#include "bodies/BodyPart.h"
#include "combat/WeaponType.h"
#include "platform/scene/Color.h"
#include "platform/scene/Math.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace stompix {

/// A block of voxels: the corner of its lowest voxel and how many voxels along each axis.
struct VoxelBlock {
    platform::Vec3 from{0};
    glm::ivec3 count{0};
    std::string color; // a colour slot; empty for regions that only select voxels
};

/// An axis-aligned box from one corner to the other.
struct ModelBox {
    platform::Vec3 from{0};
    platform::Vec3 to{0};
    platform::Vec3 Center() const { return (from + to) * 0.5f; }
    platform::Vec3 Size() const { return glm::abs(to - from); }
};

struct JointLimits {
    platform::Vec3 axis{0, 1, 0};
    platform::Vec3 secondaryAxis{0, 0, 1};
    float lowTwist = 0, highTwist = 0, swingY = 0, swingZ = 0; // degrees
};

struct BoneSpec {
    std::string name;   // also the name of the animated bone the puppet pins it to
    std::string parent; // empty for the hips; the joint and the animated skeleton follow it
    platform::Vec3 position{0};
    ModelBox box;
    float mass = 1;
    std::optional<JointLimits> joint; // none for the hips
};

/// A point of the animated skeleton only (hands and feet, IK end points).
struct EndPointSpec {
    std::string name;
    std::string parent;
    platform::Vec3 position{0};
};

/// How a group's voxels are divided: one group, or one group per horizontal layer ordered from
/// the bottom layer up or from the top layer down (the order runs from the part's root).
enum class GroupSplit { None, LayersUp, LayersDown };

struct VoxelGroupSpec {
    std::string bone; // the bone the voxels ride on
    GroupSplit split = GroupSplit::None;
    std::vector<VoxelBlock> blocks;
};

struct BodyPartSpec {
    BodyPart type = BodyPart::Body;
    std::string bone; // the part's root bone: the part lives on it
    std::vector<BodyPart> connected;
    std::vector<VoxelGroupSpec> groups;
    std::vector<VoxelBlock> indestructible; // voxels whose centres lie in these blocks
    std::vector<VoxelBlock> paint;          // recolours the voxels whose centres lie in them
    /// On a fighter that wears armour on this part (FighterLook::armour): the voxels made
    /// indestructible besides `indestructible`, and the paint that shows the armour.
    std::vector<VoxelBlock> armourCore;
    std::vector<VoxelBlock> armourPaint;
    bool HasArmour() const { return !armourCore.empty(); }
};

struct DamageSourceSpec {
    std::string name;
    std::string bone;
    platform::Vec3 position{0};
    float radius = 0.1f;
    float power = 1;
};

struct ModelCube {
    ModelBox box;
    platform::Color color{1};
};

struct WeaponSpec {
    WeaponType type = WeaponType::None;
    std::string bone;
    float power = 1;
    std::vector<ModelCube> cubes;
    ModelBox hitBox;
};

/// A named point of the animated model (IK targets, poles).
struct ModelPoint {
    std::string name;
    platform::Vec3 position{0};
};

/// One code-driven animation: a tween that moves `target` (a bone of the animated skeleton, or
/// an IK target) along `path` and back, or a push of the physical bone `target` towards
/// `forceTarget`.
struct AnimationSpec {
    enum class Kind { Tween, Physic };
    Kind kind = Kind::Tween;
    std::string type; // LeftKick, RightKick, LeftPunch, RightPunch, LeftStep or RightStep
    std::string target;
    std::vector<platform::Vec3> path;
    float duration = 0.2f;
    float delay = 0;
    bool loop = false;
    float force = 80;
    platform::Vec3 forceTarget{0};
};

struct AnimationRig {
    /// Height scale of the container of the foot targets.
    float footTargetHeightScale = 1;
    std::vector<ModelPoint> footTargets; // left, then right
    std::vector<ModelPoint> targets;     // hands and look-at
    std::vector<ModelPoint> poles;
    std::vector<AnimationSpec> animations;
};

struct PuppetGains {
    platform::Vec2 position{400, 40};
    platform::Vec2 rotation{400, 40};
    platform::Vec2 carry{40, 10};
};

struct VoxelFighterModel {
    float voxelSize = 0.08f;
    float voxelMass = 1;
    float balanceForce = 500;
    float friction = 0.8f;
    int solverIterations = 10;
    float maxAngularVelocity = 50;
    std::map<std::string, platform::Color> colors;
    PuppetGains puppet;
    std::vector<BoneSpec> bones;
    std::vector<EndPointSpec> endPoints;
    std::vector<BodyPartSpec> parts;
    std::vector<DamageSourceSpec> damageSources;
    std::vector<WeaponSpec> weapons;
    AnimationRig animation;
    float connectorMass = 1;
    platform::Vec3 connectorPosition{0};
    platform::Vec3 detectorPosition{0};
    float detectorRange = 1;
    platform::Vec3 healthBarPosition{0};
    platform::Vec2 healthBarSize{0.8f, 0.1f};

    /// The bone of that name, or nullptr.
    const BoneSpec* Bone(const std::string& name) const;
    /// Voxels the model places in total.
    int VoxelCount() const;
    /// The part of that type, or nullptr.
    const BodyPartSpec* Part(BodyPart type) const;

    /// The part type a content file names ("Body", "Head", "LeftArm", ...), or none.
    static std::optional<BodyPart> PartNamed(const std::string& name);

    /// Reads and checks a model file. Returns the empty string on success, otherwise one line
    /// naming the file, the JSON path and what was expected there; `out` is then unspecified.
    static std::string Load(const std::filesystem::path& file, VoxelFighterModel& out);
    /// As Load, from text; `fileName` only names the source in messages.
    static std::string Parse(const std::string& text, const std::string& fileName, VoxelFighterModel& out);
    /// The game's model: bodies/voxel_humanoid.json in the program's content folder
    /// (ContentDir::Default()).
    static std::string LoadDefault(VoxelFighterModel& out);
    static std::filesystem::path DefaultPath();
    /// The game's model file in the content folder `contentDir`.
    static std::filesystem::path PathIn(const std::filesystem::path& contentDir) {
        return contentDir / "bodies" / "voxel_humanoid.json";
    }
};

} // namespace stompix
