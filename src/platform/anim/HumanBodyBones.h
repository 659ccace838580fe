#pragma once
// The bones a humanoid skeleton description can name, and the IK goals and hints.
#include <string_view>

namespace platform {

/// Humanoid bones. A rig counts as humanoid when it has every bone marked required in
/// HumanSkeleton (hips, spine, head and the three bones of each limb).
enum class HumanBodyBones {
    Hips = 0,
    LeftUpperLeg,
    RightUpperLeg,
    LeftLowerLeg,
    RightLowerLeg,
    LeftFoot,
    RightFoot,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    RightShoulder,
    LeftUpperArm,
    RightUpperArm,
    LeftLowerArm,
    RightLowerArm,
    LeftHand,
    RightHand,
    LeftToes,
    RightToes,
    LeftEye,
    RightEye,
    Jaw,
    UpperChest,
    LastBone
};

/// The bone's name as written above ("LeftUpperArm"); empty for LastBone.
std::string_view BoneName(HumanBodyBones bone);

/// The four limb ends inverse kinematics can place.
enum class AvatarIKGoal { LeftFoot = 0, RightFoot, LeftHand, RightHand };
/// The middle joints whose bend direction a hint sets.
enum class AvatarIKHint { LeftKnee = 0, RightKnee, LeftElbow, RightElbow };

} // namespace platform
