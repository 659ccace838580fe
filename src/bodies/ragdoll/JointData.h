#pragma once
// The three angular drives of a configurable joint, as authored.
#include "platform/physics/JointTypes.h"

namespace stompix::ragdoll {

struct JointData {
    platform::JointDrive XJointDrive;     // about the joint's primary axis
    platform::JointDrive YZJointDrive;    // about the two other axes
    platform::JointDrive SlerpJointDrive; // when the joint rotates as one
};

} // namespace stompix::ragdoll
