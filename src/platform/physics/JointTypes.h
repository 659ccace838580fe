#pragma once
// Value types describing a configurable joint's freedoms, limits and drives.
#include <limits>

namespace platform {

/// Freedom of one joint axis.
enum class ConfigurableJointMotion { Locked, Limited, Free };

/// Which drives turn the joint towards its target rotation: the angular X drive about the primary
/// axis plus the YZ drive about the two others, or the slerp drive about all three at once.
enum class RotationDriveMode { XYAndZ, Slerp };

/// A spring-damper pulling an axis towards its target. positionSpring in N m per radian,
/// positionDamper in N m s per radian; maximumForce caps the drive's torque (N m).
struct JointDrive {
    float positionSpring = 0;
    float positionDamper = 0;
    float maximumForce = std::numeric_limits<float>::max();

    bool operator==(const JointDrive&) const = default;
};

/// An angular limit in degrees (or a linear one in metres for the linear limit).
struct SoftJointLimit {
    float limit = 0;
};

} // namespace platform
