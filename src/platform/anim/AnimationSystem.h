#pragma once
// The animation pass of one engine: every enabled Animator, in the order they were enabled,
// evaluated once per frame from the engine's animation phase with Time::DeltaTime().
#include "platform/scene/Object.h"

#include <memory>
#include <vector>

namespace platform {

class Animator;
class Engine;

class AnimationSystem {
public:
    /// The current engine's system, created and hooked on first use.
    static std::shared_ptr<AnimationSystem> Acquire();

    void Add(Animator& animator);
    void Remove(Animator& animator);
    /// Evaluates every animator by `dt` seconds.
    void Run(float dt);
    size_t Count() const { return _animators.size(); }

private:
    std::vector<Ref<Animator>> _animators;
    std::vector<Ref<Animator>> _snapshot;
};

} // namespace platform
