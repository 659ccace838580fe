#pragma once
// How a force or torque given to a rigid body is interpreted.

namespace platform {

/// Force and Acceleration act over the next physics step (they are accumulated and cleared after
/// it); Impulse and VelocityChange change the velocity at once. Acceleration and VelocityChange
/// ignore the body's mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

} // namespace platform
