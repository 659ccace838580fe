/*
 * Ties humanoid bones to a rig's transforms in two steps. FromBoneNames only records paths, and
 * Bind resolves them and captures the rest data that the getters return. A null entry in the bone
 * table marks a bone as unbound, and the getters then fall back to neutral values.
 */
#include "platform/anim/HumanSkeleton.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <functional>

namespace platform {

HumanSkeleton HumanSkeleton::FromBoneNames(const Transform& root) {
    std::vector<Mapping> mappings;
    for (int b = 0; b < int(HumanBodyBones::LastBone); ++b) {
        const auto bone = HumanBodyBones(b);
        const std::string_view name = BoneName(bone);
        // A std::function lets the lambda call itself. The first match in depth-first order ends
        // the search, so each bone gets at most one mapping.
        std::function<bool(const Transform&, const std::string&)> search = [&](const Transform& t,
                                                                               const std::string& prefix) {
            for (int i = 0; i < t.ChildCount(); ++i) {
                const Transform& child = *t.GetChild(i);
                // Paths are relative to the root and leave out its own name, the form Bind passes
                // to Find.
                const std::string path =
                    prefix.empty() ? child.gameObject().name() : prefix + "/" + child.gameObject().name();
                if (child.gameObject().name() == name) {
                    mappings.push_back({bone, path});
                    return true;
                }
                if (search(child, path)) {
                    return true;
                }
            }
            return false;
        };
        search(root, "");
    }
    return HumanSkeleton(std::move(mappings));
}

// Call this while the rig stands in its rest pose, because the current rotations become the
// reference. The root and bones are kept as raw pointers, so bind again if the transforms are
// replaced.
void HumanSkeleton::Bind(Transform& root) {
    _root = &root;
    // Clearing first drops bones of an earlier binding; their old rest values stay in the arrays
    // but are hidden by the null check.
    _bones.fill(nullptr);
    const Quat rootRot = root.Rotation();
    for (const Mapping& m : _mappings) {
        Transform* t = root.Find(m.path);
        const auto i = size_t(m.bone);
        if (!t || i >= _bones.size()) {
            continue;
        }
        _bones[i] = t;
        _restLocal[i] = t->LocalRotation();
        // Takes a direction from the root's frame to the bone's frame. For a bone turned 90
        // degrees about +y from the root, the root's forward (0, 0, 1) becomes (-1, 0, 0).
        const Quat inv = glm::inverse(t->Rotation()) * rootRot;
        _restForward[i] = inv * math::Forward();
        _restUp[i] = inv * math::Up();
    }
}

bool HumanSkeleton::IsRequired(HumanBodyBones bone) {
    switch (bone) {
    case HumanBodyBones::Hips:
    case HumanBodyBones::Spine:
    case HumanBodyBones::Head:
    case HumanBodyBones::LeftUpperLeg:
    case HumanBodyBones::RightUpperLeg:
    case HumanBodyBones::LeftLowerLeg:
    case HumanBodyBones::RightLowerLeg:
    case HumanBodyBones::LeftFoot:
    case HumanBodyBones::RightFoot:
    case HumanBodyBones::LeftUpperArm:
    case HumanBodyBones::RightUpperArm:
    case HumanBodyBones::LeftLowerArm:
    case HumanBodyBones::RightLowerArm:
    case HumanBodyBones::LeftHand:
    case HumanBodyBones::RightHand:
        return true;
    default:
        return false;
    }
}

bool HumanSkeleton::IsHuman() const {
    if (!_root) {
        return false;
    }
    for (int b = 0; b < int(HumanBodyBones::LastBone); ++b) {
        if (IsRequired(HumanBodyBones(b)) && !_bones[size_t(b)]) {
            return false;
        }
    }
    return true;
}

Transform* HumanSkeleton::Bone(HumanBodyBones bone) const {
    const auto i = size_t(bone);
    // The range check covers LastBone, which is one past the final array slot.
    return i < _bones.size() ? _bones[i] : nullptr;
}

Quat HumanSkeleton::RestLocalRotation(HumanBodyBones bone) const {
    const auto i = size_t(bone);
    return i < _bones.size() && _bones[i] ? _restLocal[i] : math::Identity();
}

Vec3 HumanSkeleton::RestForward(HumanBodyBones bone) const {
    const auto i = size_t(bone);
    return i < _bones.size() && _bones[i] ? _restForward[i] : math::Forward();
}

Vec3 HumanSkeleton::RestUp(HumanBodyBones bone) const {
    const auto i = size_t(bone);
    return i < _bones.size() && _bones[i] ? _restUp[i] : math::Up();
}

} // namespace platform
