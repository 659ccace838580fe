#pragma once
// Stock clips and a controller for the stock humanoid (HumanoidRagdoll's animated skeleton, or
// any rig with the same bone names and paths): a looping guard idle, a victory pose (arms up)
// and the stances of a fighter who has lost the left or the right leg. The controller has the
// parameters "LeftLegGone" and "RightLegGone" (booleans) and "Victory" (a trigger), blends
// between the states on their change, and runs an IK pass on its one layer.
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"

#include <memory>

namespace platform {

class HumanoidAnimations {
public:
    static std::shared_ptr<const AnimationClip> Idle();
    static std::shared_ptr<const AnimationClip> Victory();
    static std::shared_ptr<const AnimationClip> LeftLegGone();
    static std::shared_ptr<const AnimationClip> RightLegGone();
    /// States "Idle" (default), "Victory", "LeftLegGone", "RightLegGone".
    static std::shared_ptr<AnimatorController> Controller(float blendSeconds = 0.3f);
};

} // namespace platform
