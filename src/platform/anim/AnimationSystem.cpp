/*
 * Gives an engine one shared animation pass: the first Acquire hooks a new system into the
 * engine's animation phase, and later calls return it while it lives. The hook then drives Run,
 * which evaluates active animators in the order Add appended them.
 */
#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/log/Assert.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <exception>

namespace platform {

namespace {
struct Entry {
    Engine* engine;
    // Weak, so this static list does not keep a system alive once its engine's hooks are gone.
    std::weak_ptr<AnimationSystem> system;
};
std::vector<Entry>& Systems() {
    static std::vector<Entry> systems;
    return systems;
}
} // namespace

std::shared_ptr<AnimationSystem> AnimationSystem::Acquire() {
    Engine* engine = Engine::Current();
    STOMPIX_ASSERT(engine, "AnimationSystem: no engine is running");
    auto& systems = Systems();
    for (auto& e : systems) {
        if (e.engine == engine) {
            if (auto s = e.system.lock()) {
                return s;
            }
        }
    }
    // Also clears an entry that matched the engine but failed to lock, before its replacement is
    // added.
    std::erase_if(systems, [](const Entry& e) { return e.system.expired(); });
    auto system = std::make_shared<AnimationSystem>();
    systems.push_back({engine, system});
    // The hook holds the system: it lives as long as the engine's hooks.
    engine->AddHook(FramePhase::Animation, [system] { system->Run(Time::DeltaTime()); });
    return system;
}

void AnimationSystem::Add(Animator& animator) {
    for (const auto& a : _animators) {
        if (a.Get() == &animator) {
            return;
        }
    }
    _animators.emplace_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    // Null refs are dropped in the same sweep.
    std::erase_if(_animators, [&](const Ref<Animator>& a) { return !a || a.Get() == &animator; });
}

void AnimationSystem::Run(float dt) {
    // Evaluate runs IK callbacks that may add or remove animators; looping over a copy stays
    // valid, and one added mid-pass waits for the next Run.
    _snapshot = _animators;
    for (auto& ref : _snapshot) {
        Animator* a = ref.Get();
        if (!a || !a->IsActiveAndEnabled()) {
            continue;
        }
        try {
            a->Evaluate(dt);
        } catch (const std::exception& e) {
            Log::Exception("The animation pass of '" + a->gameObject().name() + "' failed: " + e.what());
        }
    }
}

} // namespace platform
