// The UI layer on the game's real screens: what one frame of UI costs outside drawing. Collecting
// the draw list (layout brought up to date), hit testing a point, a whole tap through the event
// system, and laying out a rich-text label again. The navigation template is built from the
// content files with the game-over panel open (the busiest screen: league table, twenty coins).
#include "content/screens/ScreenContent.h"
#include "content/screens/ScreenTemplates.h"
#include "data/player/PlayerData.h"
#include "data/stats/PlayerStats.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UiDrawList.h"
#include "screens/GameOverPanel.h"
#include "screens/navigation/Nav.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

namespace {

using namespace platform;

struct UiScene {
    UiScene() {
        dir = std::filesystem::temp_directory_path() / "stompix-ui-bench";
        std::filesystem::create_directories(dir);
        store = PrefsStore::Open(dir / PrefsStore::FileName);
        Prefs::Bind(store.get());
        stompix::PlayerData::AddStats(stats);
        engine.Scenes().Register("Empty", [](Scene&) {});
        engine.Boot("Empty");
        stompix::PlayerStats::Initialize(stats);
        auto content = std::make_shared<stompix::ScreenContent>();
        content->LoadDefault();
        stompix::ScreenTemplates::Register(engine.GetTemplates(), content);
        engine.GetTemplates().Instantiate(stompix::ScreenTemplates::Navigation);
        engine.GetTemplates().Instantiate(stompix::ScreenTemplates::FaceOff);
        engine.Advance(0.1f);
        vantor::Nav::Panel()->Open(std::make_shared<stompix::GameOverPanelParams>(true, 500, nullptr));
        engine.Advance(3.0f);
    }
    ~UiScene() {
        stompix::PlayerStats::Shutdown();
        engine.Shutdown();
        Prefs::Bind(nullptr);
        store.reset();
        std::filesystem::remove_all(dir);
        vantor::Nav::Reset();
    }
    std::filesystem::path dir;
    std::unique_ptr<PrefsStore> store;
    stompix::StatDictionary stats;
    Engine engine;
};

void BM_CollectDrawList(benchmark::State& state) {
    UiScene scene;
    std::vector<UiDrawItem> items;
    for (auto _ : state) {
        items.clear();
        UiDrawList::Collect(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["graphics"] = static_cast<double>(items.size());
}
BENCHMARK(BM_CollectDrawList)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state) {
    UiScene scene;
    for (auto _ : state) {
        benchmark::DoNotOptimize(EventSystem::Current().Raycast({562, 450}));
    }
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

void BM_Tap(benchmark::State& state) {
    UiScene scene;
    for (auto _ : state) {
        EventSystem::Current().Tap({100, 2300});
    }
}
BENCHMARK(BM_Tap)->Unit(benchmark::kMicrosecond);

void BM_RichTextRelayout(benchmark::State& state) {
    UiScene scene;
    auto* overlays = vantor::Nav::Overlay();
    Label* text = overlays->GetOverlayView("ConsentOverlay")
                      ->transform()
                      .Find("text")
                      ->gameObject()
                      .GetComponent<Label>();
    for (auto _ : state) {
        TextMetrics::Install(nullptr, 1.2f); // invalidates every layout
        benchmark::DoNotOptimize(text->Layout().fragments.size());
    }
    state.counters["fragments"] = static_cast<double>(text->Layout().fragments.size());
}
BENCHMARK(BM_RichTextRelayout)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
