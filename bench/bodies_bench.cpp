// Costs of the voxel fighters' bodies, measured on the real content.
//
// - TwoFightersStep: one frame of one 0.02 s physics step with two voxel fighters standing face
//   to face (animator, puppet pulls, riding voxels, hitting triggers): milliseconds per step and
//   simulated seconds per CPU second.
// - HitKnocksVoxelsOff: one accepted hit on a fresh body (knock-back, one to four voxel passes,
//   damage) followed by the step that turns the knocked-off cubes into bodies of their own.
// - BuildFighter: building one fighter from its model (about 360 voxels) and its first step.
// The Debian benchmark library is a debug build; the figures are times measured here.
#include "bodies/BodyBehaviour.h"
#include "bodies/BodyPartBehaviour.h"
#include "bodies/VoxelBehaviour.h"
#include "combat/HitData.h"
#include "content/bodies/VoxelFighterBuilder.h"
#include "content/bodies/VoxelFighterModel.h"
#include "fighters/CharData.h"
#include "flow/TimeBehaviour.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Random.h"
#include "platform/time/Time.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace platform;
using namespace stompix;

constexpr float kDt = 0.02f;

struct Arena {
    Arena() {
        engine.Scenes().Register("Empty", [](Scene&) {});
        engine.Boot("Empty");
        Random::InitState(3);
        GameObject::Create("Time")->AddComponent<TimeBehaviour>()->SetSlowDownActive(false);
        VoxelFighterModel::LoadDefault(model);
        auto* ground = GameObject::Create("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({30, 1, 12});
    }

    VoxelFighter Spawn(float x, bool facesLeft) {
        auto* root = GameObject::Create("Fighter");
        root->transform().SetPosition({x, 0, 0});
        FighterLook look;
        look.facesLeft = facesLeft;
        VoxelFighter f = VoxelFighterBuilder::Build(*root, model, look);
        f.body->Initialize(std::make_shared<CharData>("F", nullptr, 200, 25, 25));
        f.puppetConnector->SetIsKinematic(false);
        return f;
    }

    Engine engine;
    VoxelFighterModel model;
};

void TwoFightersStep(benchmark::State& state) {
    Arena arena;
    arena.Spawn(-0.8f, false);
    arena.Spawn(0.8f, true);
    arena.engine.Step(kDt, 50);
    for (auto _ : state) {
        arena.engine.Step(kDt);
    }
    state.counters["sim_s_per_cpu_s"] =
        benchmark::Counter(double(state.iterations()) * kDt, benchmark::Counter::kIsRate);
}
BENCHMARK(TwoFightersStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void HitKnocksVoxelsOff(benchmark::State& state) {
    Arena arena;
    int knocked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        VoxelFighter f = arena.Spawn(0, false);
        arena.engine.Step(kDt);
        const HitData hit(nullptr, nullptr, Vec3(1, 0, 0));
        state.ResumeTiming();
        f.body->GetHit(hit);
        arena.engine.Step(kDt);
        state.PauseTiming();
        for (const auto& v : f.body->Voxels()) {
            knocked += v->IsActive() ? 0 : 1;
        }
        GameObject::Destroy(f.root);
        arena.engine.Step(kDt, 110); // let the cubes of this hit vanish
        state.ResumeTiming();
    }
    state.counters["voxels_per_hit"] =
        benchmark::Counter(double(knocked), benchmark::Counter::kAvgIterations);
}
BENCHMARK(HitKnocksVoxelsOff)->Unit(benchmark::kMicrosecond)->Iterations(40);

void BuildFighter(benchmark::State& state) {
    Arena arena;
    for (auto _ : state) {
        VoxelFighter f = arena.Spawn(0, false);
        arena.engine.Step(kDt);
        state.PauseTiming();
        GameObject::Destroy(f.root);
        arena.engine.Step(kDt);
        state.ResumeTiming();
    }
}
BENCHMARK(BuildFighter)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

BENCHMARK_MAIN();
