/*
 * Maps a humanoid bone to its name through a table indexed by the enum value.
 */
#include "platform/anim/HumanBodyBones.h"

namespace platform {

std::string_view BoneName(HumanBodyBones bone) {
    // The order must match the enum, since the value is the index.
    static constexpr std::string_view names[] = {
        "Hips",         "LeftUpperLeg",  "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg",
        "LeftFoot",     "RightFoot",     "Spine",         "Chest",        "Neck",
        "Head",         "LeftShoulder",  "RightShoulder", "LeftUpperArm", "RightUpperArm",
        "LeftLowerArm", "RightLowerArm", "LeftHand",      "RightHand",    "LeftToes",
        "RightToes",    "LeftEye",       "RightEye",      "Jaw",          "UpperChest"};
    const auto i = static_cast<size_t>(bone);
    // LastBone is 25, the table's size, so it yields an empty view.
    return i < std::size(names) ? names[i] : std::string_view{};
}

} // namespace platform
