// Routine stepping through the engine's frame loop: 10,000 live routines that each wait one frame
// in a loop, hosted on components directly and through the keyed routine runner (which steps each
// routine from a wrapper on its hidden host). Reports the cost per routine step and the number of
// heap allocations of a steady-state frame (the goal is none); allocations are counted by
// replacing the global operator new of this executable.
#include "foundation/CoroutineController.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "support/CountingAllocator.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace platform;

constexpr int kRoutines = 10000;
constexpr int kHosts = 100;
constexpr float kFrame = 1.0f / 60.0f;

struct Host : Component {
    static Routine Loop(long long* steps) {
        for (;;) {
            ++*steps;
            co_await NextFrame{};
        }
    }
};

// Runs steady-state frames and reports ns per routine step and allocations per frame. `steps`
// is advanced by every routine step, so the figures are checked against what actually ran.
void MeasureFrames(benchmark::State& state, Engine& engine, const long long& steps) {
    engine.Step(kFrame, 30); // warm up: lists and pools reach their steady sizes
    long long allocations = 0;
    long long frames = 0;
    const long long stepsBefore = steps;
    std::chrono::nanoseconds elapsed{0};
    for (auto _ : state) {
        const long long before = benchsupport::Allocations();
        const auto t0 = std::chrono::steady_clock::now();
        engine.Frame(kFrame);
        elapsed += std::chrono::steady_clock::now() - t0;
        allocations += benchsupport::Allocations() - before;
        ++frames;
    }
    const double stepped = static_cast<double>(steps - stepsBefore);
    state.counters["routines"] = static_cast<double>(kRoutines);
    state.counters["steps_per_frame"] = stepped / static_cast<double>(frames);
    state.counters["ns_per_step"] = static_cast<double>(elapsed.count()) / stepped;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

void BM_RoutinesOnComponents(benchmark::State& state) {
    Engine engine;
    engine.Scenes().Register("Bench", [](Scene&) {});
    engine.Boot("Bench");
    long long steps = 0;
    for (int h = 0; h < kHosts; ++h) {
        Host* host = GameObject::Create("host")->AddComponent<Host>();
        for (int i = 0; i < kRoutines / kHosts; ++i) {
            host->StartCoroutine(Host::Loop(&steps));
        }
    }
    MeasureFrames(state, engine, steps);
}
BENCHMARK(BM_RoutinesOnComponents)->Unit(benchmark::kMicrosecond);

void BM_KeyedRoutines(benchmark::State& state) {
    Engine engine;
    engine.Scenes().Register("Bench", [](Scene&) {});
    engine.Boot("Bench");
    long long steps = 0;
    for (int i = 0; i < kRoutines; ++i) {
        vantor::CoroutineController::StartCoroutine(Host::Loop(&steps), "loop" + std::to_string(i));
    }
    MeasureFrames(state, engine, steps);
    state.counters["registered"] = static_cast<double>(vantor::CoroutineController::Coroutines.size());
}
BENCHMARK(BM_KeyedRoutines)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
