// The CPU cost of building and submitting one desktop frame of a fight: two voxel fighters
// (about 300 voxels each), flying debris, props, the ground, world-space health bars and the
// HUD, drawn at the default 540 x 960 portrait window on the offscreen driver. The figure that
// matters is `frame_fraction`: this thread's CPU time per frame over a 16.7 ms frame (goal at
// most 0.25). `wall_ms` includes waiting for Mesa's software rasterizer (glFinish), which runs
// on its own threads here and stands in for a GPU; treat it as rough.
//
//   gfx_frame_bench [--screenshot=FILE.png] [benchmark flags]
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/FollowOffset.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Renderers.h"
#include "platform/time/Random.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "platform_gfx/Desktop.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <ctime>
#include <epoxy/gl.h>
#include <string>

namespace {

using namespace platform;

std::string g_screenshot;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Block(Transform& parent, Vec3 origin, int nx, int ny, int nz, float voxel, Color color) {
    for (int x = 0; x < nx; ++x) {
        for (int y = 0; y < ny; ++y) {
            for (int z = 0; z < nz; ++z) {
                GameObject* v = GameObject::Create("Voxel", &parent);
                v->transform().SetLocalPosition(origin + Vec3(x, y, z) * voxel);
                CubeRenderer* c = v->AddComponent<CubeRenderer>();
                c->SetSize(Vec3(voxel * 0.96f));
                const float shade = 0.9f + 0.1f * Random::Value();
                c->SetColor(Color(Vec3(color) * shade, 1));
            }
        }
    }
}

// A humanoid of voxel blocks: torso, head, arms and legs; returns the root.
GameObject* Fighter(const std::string& name, Vec3 position, float yaw, Color body, Color skin) {
    GameObject* root = GameObject::Create(name);
    root->transform().SetPosition(position);
    root->transform().SetEulerAngles({0, yaw, 0});
    Transform& t = root->transform();
    const float v = 0.15f;
    Block(t, {-0.375f, 1.05f, -0.15f}, 6, 7, 3, v, body);        // torso
    Block(t, {-0.225f, 2.1f, -0.225f}, 4, 4, 4, v, skin);        // head
    Block(t, {-0.675f, 1.05f, -0.075f}, 2, 6, 2, v, skin);       // left arm
    Block(t, {0.525f, 1.05f, -0.075f}, 2, 6, 2, v, skin);        // right arm
    Block(t, {-0.375f, 0.0f, -0.075f}, 2, 7, 2, v, body * 0.7f); // left leg
    Block(t, {0.075f, 0.0f, -0.075f}, 2, 7, 2, v, body * 0.7f);  // right leg

    // The bar is not turned with the body: it faces the camera, as the fighter's bar does.
    GameObject* bar = GameObject::Create("Health Bar");
    RectTransform* rect = bar->AddComponent<RectTransform>(); // Awake waits for the scene build
    bar->AddComponent<Canvas>()->SetRenderMode(RenderMode::WorldSpace);
    // A root element's x and y are its anchored position; z and the rotation stay the Transform's.
    bar->transform().SetPositionAndRotation(position + Vec3(0, 2.9f, 0), math::Euler(0, 30, 0));
    rect->SetAnchoredPosition(Vec2(position.x, position.y + 2.9f));
    rect->SetSizeDelta({1.2f, 0.18f});
    UiFactory::Stretch(
        *UiFactory::CreateImage("Back", *rect, Color(0.1f, 0.1f, 0.1f, 0.8f))->GetRectTransform());
    Image* fill = UiFactory::CreateImage("Fill", *rect, Color(0.2f, 0.9f, 0.3f, 1));
    UiFactory::Stretch(*fill->GetRectTransform());
    fill->SetType(ImageType::Filled);
    fill->SetFillAmount(0.7f);
    return root;
}

void BuildFight() {
    Random::InitState(7);
    GameObject* main = GameObject::Create("Main Camera");
    main->SetTag("MainCamera");
    main->AddComponent<Camera>()->SetBackgroundColor({0.52f, 0.78f, 0.98f, 1});
    main->AddComponent<CameraBrain>()->SetDefaultBlend(CameraBlend::Cut());
    GameObject* rig = GameObject::Create("Rig");
    rig->transform().SetEulerAngles({0, 30, 0});
    GameObject* cam = GameObject::Create("Match Camera");
    cam->transform().SetEulerAngles({18, 30, 0});
    VirtualCamera* vcam = cam->AddComponent<VirtualCamera>();
    vcam->SetFieldOfView(45);
    vcam->SetFollow(&rig->transform());
    cam->AddComponent<FollowOffset>()->SetOffset({0, 3.5f, -10});

    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({50, -40, 0});
    sun->AddComponent<DirectionalLight>();

    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    CubeRenderer* g = ground->AddComponent<CubeRenderer>();
    g->SetSize({40, 1, 40});
    g->SetColor({0.42f, 0.7f, 0.36f, 1});
    for (int i = 0; i < 4; ++i) {
        GameObject* prop = GameObject::Create("Crate");
        prop->transform().SetPosition({-6.0f + 4.0f * static_cast<float>(i), 0.5f, 4});
        CubeRenderer* c = prop->AddComponent<CubeRenderer>();
        c->SetColor({0.6f, 0.42f, 0.25f, 1});
    }

    Fighter("Player", {-1.2f, 0, 0}, 90, {0.15f, 0.35f, 0.9f, 1}, {0.95f, 0.78f, 0.62f, 1});
    Fighter("Enemy", {1.2f, 0, 0}, -90, {0.85f, 0.2f, 0.15f, 1}, {0.7f, 0.55f, 0.45f, 1});
    for (int i = 0; i < 60; ++i) { // knocked-off voxels in the air, shadows off
        GameObject* d = GameObject::Create("Debris");
        d->transform().SetPosition(
            {Random::Range(-2.0f, 2.0f), Random::Range(0.3f, 2.5f), Random::Range(-1.0f, 1.0f)});
        d->transform().SetEulerAngles({Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f), 0});
        CubeRenderer* c = d->AddComponent<CubeRenderer>();
        c->SetSize(Vec3(0.14f));
        c->SetColor({0.85f, 0.2f, 0.15f, 1});
        c->SetCastShadows(false);
    }

    Canvas* hud = UiFactory::CreateCanvas("HUD", 5);
    RectTransform& root = *hud->GetComponent<RectTransform>();
    Label* level = UiFactory::CreateLabel("Level", root, "<b>LEVEL</b> 12", 90);
    UiFactory::Place(*level->GetRectTransform(), Vec2(0.5f, 1), Vec2(0, -160), Vec2(900, 140));
    Image* coins = UiFactory::CreateImage("Coins", root, Color(0, 0, 0, 0.35f));
    UiFactory::Place(*coins->GetRectTransform(), Vec2(1, 1), Vec2(-220, -80), Vec2(380, 110));
    Label* coinText = UiFactory::CreateLabel("Coin Text", *coins->GetRectTransform(), "1.25K", 70);
    UiFactory::Stretch(*coinText->GetRectTransform());
    Image* area = UiFactory::CreateImage("Joystick Area", root, Color(1, 1, 1, 0));
    UiFactory::Stretch(*area->GetRectTransform());
    Image* stick = UiFactory::CreateImage("Joystick", root, Color(1, 1, 1, 0.3f));
    UiFactory::Place(*stick->GetRectTransform(), Vec2(0.5f, 0), Vec2(0, 500), Vec2(420, 420));
    Image* handle = UiFactory::CreateImage("Handle", *stick->GetRectTransform(), Color(1, 1, 1, 0.7f));
    UiFactory::Place(*handle->GetRectTransform(), Vec2(60, 40), Vec2(180, 180));
    Canvas* cover = UiFactory::CreateCanvas("Crossfade", 100);
    Image* fade = UiFactory::CreateImage("Cover", *cover->GetComponent<RectTransform>(), Color(0, 0, 0, 0));
    UiFactory::Stretch(*fade->GetRectTransform());
}

void BM_FightFrameBuildAndSubmit(benchmark::State& state) {
    Engine engine;
    engine.Scenes().Register("Fight", [](Scene&) { BuildFight(); });
    platform_gfx::Desktop desktop;
    platform_gfx::DesktopOptions options;
    options.window.vsync = false;
    options.window.offscreenWithoutDisplay = true;
    options.sound = false;
    std::string error;
    if (!desktop.Open(engine, options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.Boot("Fight");
    engine.Step(1.0f / 60, 2); // settle layout and the camera
    if (!g_screenshot.empty() && !desktop.Screenshot(g_screenshot, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform_gfx::Renderer& renderer = desktop.GetRenderer();
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double c0 = ThreadSeconds();
        renderer.Draw(engine);
        cpu += ThreadSeconds() - c0;
        glFinish();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["frame_fraction"] = cpu / n / (1.0 / 60.0);
    state.counters["cpu_ms"] = cpu / n * 1e3;
    state.counters["wall_ms"] = wall / n * 1e3;
    state.counters["cubes"] = renderer.Scene().Stats().cubes;
    state.counters["ui_items"] = renderer.Ui().Stats().images + renderer.Ui().Stats().labels;
    desktop.Close();
}
BENCHMARK(BM_FightFrameBuildAndSubmit)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--screenshot=", 13) == 0) {
            g_screenshot = argv[i] + 13;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
