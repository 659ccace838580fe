// The tween manager on its own: the cost of one tween update with many tweens running, and the
// heap allocations a steady-state frame makes (the goal is none). Allocations are counted by
// replacing the global operator new of this executable.
#include "platform/tween/TweenManager.h"
#include "support/CountingAllocator.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

using namespace platform;

constexpr float FrameDt = 1.0f / 60.0f;

long long Allocations() {
    return benchsupport::Allocations();
}

void Report(benchmark::State& state, long long allocations, long long frames, int tweens) {
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["tweens"] = TweenManager::ActiveCount();
    state.counters["ns_per_tween_update"] =
        benchmark::Counter(static_cast<double>(tweens) * static_cast<double>(frames),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Float tweens through a getter and a setter, looping forever so they all keep running.
void BM_FloatTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TweenManager::Clear();
    TweenManager::Reserve(count);
    std::vector<float> values(static_cast<size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        TweenManager::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f + 0.001f * (i % 100))
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    }
    TweenManager::Update(FrameDt, FrameDt); // starts them all

    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        const long long before = Allocations();
        TweenManager::Update(FrameDt, FrameDt);
        allocations += Allocations() - before;
        ++frames;
    }
    benchmark::DoNotOptimize(values.data());
    Report(state, allocations, frames, count);
    TweenManager::Clear();
}
BENCHMARK(BM_FloatTweens)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What a scene keeps running at once: vector, colour and rotation tweens, Catmull-Rom paths,
// looping sequences with callbacks, and tweens on unscaled time under slow motion.
void BM_MixedTweens(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    TweenManager::Clear();
    TweenManager::Reserve(groups * 8);
    struct Item {
        Vec3 position{0};
        Color color{1};
        Quat rotation = math::Identity();
        float scale = 1;
        int callbacks = 0;
    };
    std::vector<Item> items(static_cast<size_t>(groups));
    for (Item& item : items) {
        Item* it = &item;
        TweenManager::Path([it] { return it->position; }, [it](const Vec3& p) { it->position = p; },
                           {Vec3(1, 2, 0), Vec3(2, 0, 1), Vec3(0, 1, 2)}, 1.0f, PathType::CatmullRom, 10)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Restart);
        TweenManager::To([it] { return it->color; }, [it](const Color& c) { it->color = c; },
                         Color(1, 0, 0, 0.5f), 0.3f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetUpdate(true);
        TweenManager::To([it] { return it->rotation; }, [it](const Quat& q) { it->rotation = q; },
                         math::Euler(0, 170, 0), 0.5f)
            .SetEase(Ease::OutBack)
            .SetLoops(-1, LoopType::Yoyo);
        Sequence seq = TweenManager::CreateSequence();
        seq.Append(
               TweenManager::To([it] { return it->scale; }, [it](float s) { it->scale = s; }, 1.1f, 0.25f))
            .AppendCallback([it] { ++it->callbacks; })
            .Append(
                TweenManager::To([it] { return it->scale; }, [it](float s) { it->scale = s; }, 1.0f, 0.25f)
                    .SetDelay(0.1f))
            .SetLoops(-1, LoopType::Restart);
    }
    TweenManager::Update(FrameDt, FrameDt);

    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        const long long before = Allocations();
        TweenManager::Update(FrameDt * 0.05f, FrameDt);
        allocations += Allocations() - before;
        ++frames;
    }
    benchmark::DoNotOptimize(items.data());
    Report(state, allocations, frames, groups * 4); // top-level tweens: path, colour, rotation, sequence
    TweenManager::Clear();
}
BENCHMARK(BM_MixedTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Short-lived tweens created and finished every frame, as hit flashes and delayed calls are:
// once the pool has grown, creating one from a small callback allocates nothing either.
void BM_ChurnOfShortTweens(benchmark::State& state) {
    const int perFrame = static_cast<int>(state.range(0));
    TweenManager::Clear();
    TweenManager::Reserve(perFrame * 4);
    std::vector<float> values(static_cast<size_t>(perFrame), 0.0f);
    int calls = 0;
    const auto frame = [&] {
        for (int i = 0; i < perFrame; ++i) {
            float* v = &values[static_cast<size_t>(i)];
            TweenManager::FromTo(0.0f, 0.7f, 2 * FrameDt, [v](float a) { *v = a; }).SetEase(Ease::Linear);
            TweenManager::DelayedCall(
                FrameDt, [&calls] { ++calls; }, true);
        }
        TweenManager::Update(FrameDt, FrameDt);
    };
    for (int i = 0; i < 10; ++i) {
        frame(); // the pool and the lists reach their steady sizes
    }

    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        const long long before = Allocations();
        frame();
        allocations += Allocations() - before;
        ++frames;
    }
    benchmark::DoNotOptimize(calls);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["ns_per_created_tween"] =
        benchmark::Counter(2.0 * perFrame * static_cast<double>(frames),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    TweenManager::Clear();
}
BENCHMARK(BM_ChurnOfShortTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
