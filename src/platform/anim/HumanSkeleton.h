#pragma once
// A humanoid skeleton description: which transform of a rig plays which human bone. Bound to a
// rig's transforms, it remembers the rest pose (the local rotations at binding time) so
// directions such as "the head's forward" are known in each bone's own frame.
#include "platform/anim/HumanBodyBones.h"
#include "platform/scene/Math.h"

#include <array>
#include <string>
#include <vector>

namespace platform {

class Transform;

class HumanSkeleton {
public:
    /// Bone -> path of the transform below the rig's root ("Hips/Spine/Head").
    struct Mapping {
        HumanBodyBones bone;
        std::string path;
    };

    HumanSkeleton() = default;
    explicit HumanSkeleton(std::vector<Mapping> mappings) : _mappings(std::move(mappings)) {}
    /// A description naming every bone whose name (BoneName) is found below `root`, searching
    /// depth-first.
    static HumanSkeleton FromBoneNames(const Transform& root);

    const std::vector<Mapping>& Mappings() const { return _mappings; }

    /// Resolves the paths below `root`; bones whose path is missing stay unbound.
    void Bind(Transform& root);
    bool IsBound() const { return _root != nullptr; }
    /// True when every required bone is bound: hips, spine, head, upper and lower legs, feet,
    /// upper and lower arms, hands.
    bool IsHuman() const;
    /// The bound transform of a bone, or nullptr.
    Transform* Bone(HumanBodyBones bone) const;
    /// The bone's local rotation when it was bound.
    Quat RestLocalRotation(HumanBodyBones bone) const;
    /// The rig's forward (+z of the root) and up, expressed in the bone's frame at rest.
    Vec3 RestForward(HumanBodyBones bone) const;
    Vec3 RestUp(HumanBodyBones bone) const;

    static bool IsRequired(HumanBodyBones bone);

private:
    std::vector<Mapping> _mappings;
    Transform* _root = nullptr;
    std::array<Transform*, size_t(HumanBodyBones::LastBone)> _bones{};
    std::array<Quat, size_t(HumanBodyBones::LastBone)> _restLocal{};
    std::array<Vec3, size_t(HumanBodyBones::LastBone)> _restForward{};
    std::array<Vec3, size_t(HumanBodyBones::LastBone)> _restUp{};
};

} // namespace platform
