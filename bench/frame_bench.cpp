// One steady-state frame of the engine with routines and tweens running: its cost, and the
// number of heap allocations it makes (the goal is none). Allocations are counted by replacing
// the global operator new of this executable.
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/tween/TweenManager.h"
#include "support/CountingAllocator.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

using namespace platform;

struct Spinner : Component {
    void Update() override { transform().SetLocalPosition(transform().LocalPosition() + Vec3(0.001f, 0, 0)); }
    Routine Pulse() {
        for (;;) {
            co_await WaitForSeconds{0.05f};
            ++pulses;
            co_await NextFrame{};
            co_await WaitUntil{[this] { return pulses % 2 == 0 || true; }};
        }
    }
    int pulses = 0;
    float value = 0;
};

void BM_SteadyFrameWithRoutinesAndTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    engine.Scenes().Register("Bench", [](Scene&) {});
    engine.Boot("Bench");
    TweenManager::Reserve(count + 16);
    std::vector<Spinner*> spinners;
    for (int i = 0; i < count; ++i) {
        auto* s = GameObject::Create("spinner")->AddComponent<Spinner>();
        s->StartCoroutine(s->Pulse());
        float* v = &s->value;
        TweenManager::FromTo(0.0f, 1.0f, 0.5f + 0.001f * static_cast<float>(i % 100), [v](float x) {
            *v = x;
        }).SetLoops(-1, LoopType::Yoyo);
        spinners.push_back(s);
    }
    engine.Step(1.0f / 60.0f, 120); // warm up: pools and lists reach their steady sizes

    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        const long long before = benchsupport::Allocations();
        engine.Frame(1.0f / 60.0f);
        allocations += benchsupport::Allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["routines"] = static_cast<double>(engine.Routines().RunningCount());
    state.counters["tweens"] = TweenManager::ActiveCount();
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(frames),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SteadyFrameWithRoutinesAndTweens)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
