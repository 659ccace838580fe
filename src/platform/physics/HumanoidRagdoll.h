#pragma once
// Builds a standing humanoid of rigid bones with its animated twin: the stock figure for demo
// content, tests and benchmarks. Eleven bones (hips, spine, head, upper and lower arms and legs)
// with capsule, box and sphere colliders, masses in human proportion, configurable joints with
// locked linear axes and limited angles, and a Puppet pinning each bone to the matching
// transform of the animated skeleton (which also has hands and feet as end points).
//
//   <name>                      at `position`, facing +z; left is -x
//     Animated                  moved to carry the figure; an Animator goes here
//       Hips/Spine/Head, Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot, Hips/Spine/LeftUpperArm/...
//     Ragdoll                   holds the Puppet; never moved
//       Hips/... (the same names, with bodies and joints)
#include "platform/scene/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GameObject;
class Transform;
class Rigidbody;
class Puppet;

struct HumanoidRagdollSpec {
    float height = 1.77f; // metres, top of the head
    float mass = 62;      // kg over all bones
    float friction = 0.8f;
    int layer = 0;
    bool ignoreOwnCollisions = true; // the bones never collide with each other
    int solverIterations = 10;
    bool puppet = true; // false: no Puppet (the bones are left to their joints)
};

class HumanoidRagdoll {
public:
    /// Bone names, physical bones first (index-aligned with Bones()), then the end points that
    /// only the animated skeleton has.
    static const std::vector<std::string>& BoneNames();
    static constexpr size_t kPhysicalBoneCount = 11;

    static HumanoidRagdoll Build(const std::string& name, const Vec3& position,
                                 const HumanoidRagdollSpec& spec = {}, Transform* parent = nullptr);

    GameObject* Root() const { return _root; }
    GameObject* AnimatedRoot() const { return _animated; }
    GameObject* RagdollRoot() const { return _ragdoll; }
    /// The puppet, or nullptr when built without one.
    Puppet* GetPuppet() const { return _puppet; }
    const std::vector<Rigidbody*>& Bones() const { return _bones; }
    /// The animated transform of a bone or end point, or nullptr.
    Transform* Animated(std::string_view bone) const;
    /// The physical bone of that name, or nullptr.
    Rigidbody* Bone(std::string_view bone) const;
    /// Height of the head bone's top above the root's origin at rest.
    float RestHeadHeight() const { return _restHeadHeight; }

private:
    GameObject* _root = nullptr;
    GameObject* _animated = nullptr;
    GameObject* _ragdoll = nullptr;
    Puppet* _puppet = nullptr;
    std::vector<Rigidbody*> _bones;
    std::vector<Transform*> _animatedBones;
    float _restHeadHeight = 0;
};

} // namespace platform
