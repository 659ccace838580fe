#pragma once
// Analytic inverse kinematics for a chain of two bones (upper arm and forearm, thigh and shin)
// and a look-at for a single bone. Both work on world placements of transforms and change only
// their rotations.
#include "platform/scene/Math.h"

namespace platform {

class Transform;

class TwoBoneIk {
public:
    /// Turns `upper` and `mid` so the end of the chain (`end`'s position) reaches `goal`, blended
    /// by `weight` (0 leaves the chain as it is). A goal out of reach stretches the chain
    /// straight towards it; one closer than the bones allow folds it as far as it goes. With a
    /// hint, the middle joint bends towards `*hint`, by `hintWeight`; without one it keeps its
    /// current bend direction. Degenerate chains (zero-length bones, a goal on the root) are
    /// left without producing NaN.
    static void Solve(Transform& upper, Transform& mid, const Transform& end, const Vec3& goal, float weight,
                      const Vec3* hint = nullptr, float hintWeight = 0);

    /// Turns `bone` so its direction `localForward` (in its own frame) points at `target`, by
    /// `weight`, turning at most `maxDegrees`.
    static void LookAt(Transform& bone, const Vec3& localForward, const Vec3& target, float weight,
                       float maxDegrees = 180);
};

} // namespace platform
