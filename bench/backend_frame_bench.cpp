// What the backend client costs the frame loop: a frame of the engine with the client running and
// nothing in flight, against a frame while 20 calls wait for the local backend (which holds its
// answers for two minutes). The calls are started and awaited as the client's routines do; the
// HTTP client is polled once per frame from the controller's input hook. Figures are ratios taken
// in one run (the Debian benchmark library is a debug build).
#include "DevServer.h"
#include "backend/VanGm.h"
#include "backend/VanGmController.h"
#include "backend/VanGmControllerBase.h"
#include "backend/VanGmTransport.h"
#include "foundation/CoroutineWorker.h"
#include "platform/device/Device.h"
#include "platform/http/HttpClient.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A tiny step keeps the client's own timers (30 s session interval, 10 s retries) out of the way:
// millions of frames stay within seconds of the engine's clock.
constexpr float Step = 1e-6f;
constexpr int InFlight = 20;

platform::Routine AwaitCall(std::shared_ptr<platform::HttpRequest> request) {
    co_await vantor::VanGmTransport::Completion(std::move(request));
}

// A stand-in for the game's own per-frame work: an update, a routine and a looping tween each.
struct Spinner : platform::Component {
    void Update() override {
        transform().SetLocalPosition(transform().LocalPosition() + platform::Vec3(0.001f, 0, 0));
    }
    platform::Routine Pulse() {
        for (;;) {
            co_await platform::WaitForSeconds{0.05f};
            ++pulses;
            co_await platform::NextFrame{};
        }
    }
    int pulses = 0;
    float value = 0;
};

// The client initialized against the local backend, shared by every benchmark of the run.
struct Backend {
    Backend() {
        platform::Log::SetStderrThreshold(platform::LogSeverity::Exception);
        std::string pattern = (std::filesystem::temp_directory_path() / "stompix-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        prefs = platform::PrefsStore::OpenInMemory();
        platform::Prefs::Bind(prefs.get());
        platform::Prefs::SetInt("qualitySetting", 10); // no frame-rate sampling
        platform::Device::SetInternetReachability(
            platform::NetworkReachability::ReachableViaLocalAreaNetwork);

        gmdev::DevServerOptions options;
        options.dataDir = dir / "server";
        options.useTls = false;
        server = std::make_unique<gmdev::DevServer>(options);
        std::string error;
        if (!server->Start(error) || !server->AddFault("performance:delay:120000", error)) {
            failure = error;
            return;
        }
        engine = std::make_unique<platform::Engine>();
        engine->Scenes().Register("Main", [](platform::Scene&) {});
        engine->Boot("Main");
        http = std::make_unique<platform::HttpClient>();
        platform::HttpClient::Bind(http.get());
        vantor::VanGmSettingsFile settings;
        settings.BaseUrl = server->BaseUrl();
        settings.GameId = 4242;
        settings.SecretKey = "bench-secret";
        vantor::VanGmController::Create(settings);
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!(vantor::VanGm::IsInitialized() && vantor::VanGmControllerBase::IsInitialized()) &&
               Clock::now() < deadline) {
            engine->Frame(0.05f);
            http->WaitForActivity(5);
        }
        if (!vantor::VanGm::IsInitialized()) {
            failure = "the client did not initialize";
        }
        Quiet();
    }
    ~Backend() {
        if (engine) {
            engine->Shutdown();
        }
        engine.reset();
        vantor::VanGm::Reset();
        platform::HttpClient::Bind(nullptr);
        http.reset();
        if (server) {
            server->Stop();
        }
        platform::Prefs::Bind(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Frames until nothing the start-up sent is still in flight.
    void Quiet() {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (http && http->ActiveCount() > 0 && Clock::now() < deadline) {
            http->WaitForActivity(5);
            engine->Frame(Step);
        }
    }

    // Starts the held calls and lets their connections reach the waiting state.
    void StartHeldCalls() {
        for (int i = 0; i < InFlight; ++i) {
            platform::HttpForm form = vantor::VanGm::CreateRequest();
            form.Add("deviceModel", "bench");
            form.Add("deviceOs", "bench");
            form.Add("qualitySetting", "10");
            form.Add("initialFps", "60");
            form.Add("finalFps", "60");
            platform::HttpRequestOptions options;
            auto request =
                vantor::VanGmTransport::Post(vantor::VanGm::VanGmTrackerUrl + "/performance", form, options);
            vantor::CoroutineWorker::Instance()->StartCoroutine(AwaitCall(request));
            held.push_back(request);
        }
        for (int i = 0; i < 300; ++i) {
            engine->Frame(Step);
            http->WaitForActivity(1);
        }
    }
    void DropHeldCalls() {
        for (auto& request : held) {
            request->Cancel();
        }
        held.clear();
        for (int i = 0; i < 10; ++i) {
            engine->Frame(Step);
        }
    }
    int InFlightCount() const { return http->ActiveCount(); }

    // Grows the scene to `count` spinners (never shrinks).
    void Populate(int count) {
        platform::TweenManager::Reserve(count + 16);
        while (static_cast<int>(spinners.size()) < count) {
            auto* s = platform::GameObject::Create("spinner")->AddComponent<Spinner>();
            s->StartCoroutine(s->Pulse());
            float* v = &s->value;
            platform::TweenManager::FromTo(0.0f, 1.0f, 0.5f, [v](float x) {
                *v = x;
            }).SetLoops(-1, platform::LoopType::Yoyo);
            spinners.push_back(s);
        }
        for (int i = 0; i < 120; ++i) {
            engine->Frame(1.0f / 60.0f);
        }
    }

    std::filesystem::path dir;
    std::unique_ptr<platform::PrefsStore> prefs;
    std::unique_ptr<gmdev::DevServer> server;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::HttpClient> http;
    std::vector<std::shared_ptr<platform::HttpRequest>> held;
    std::vector<Spinner*> spinners;
    std::string failure;
};

Backend& Shared() {
    static Backend backend;
    return backend;
}

void BM_FrameNothingInFlight(benchmark::State& state) {
    Backend& b = Shared();
    if (!b.failure.empty()) {
        state.SkipWithError(b.failure.c_str());
        return;
    }
    for (auto _ : state) {
        b.engine->Frame(Step);
    }
    state.counters["in_flight"] = b.InFlightCount();
}
BENCHMARK(BM_FrameNothingInFlight);

void BM_FrameTwentyInFlight(benchmark::State& state) {
    Backend& b = Shared();
    if (!b.failure.empty()) {
        state.SkipWithError(b.failure.c_str());
        return;
    }
    b.StartHeldCalls();
    for (auto _ : state) {
        b.engine->Frame(Step);
    }
    state.counters["in_flight"] = b.InFlightCount();
    b.DropHeldCalls();
}
BENCHMARK(BM_FrameTwentyInFlight);

// Both in one run, interleaved in rounds: the ratio of median frame costs (busy / idle) and the
// longest single frame while the calls are held (a frame that waited on the network would take
// as long as the server holds its answer). The argument is the number of spinners standing in for
// the game's own work: 0 measures the bare engine, where the client's polling is all there is.
void BM_FrameCostRatio(benchmark::State& state) {
    Backend& b = Shared();
    if (!b.failure.empty()) {
        state.SkipWithError(b.failure.c_str());
        return;
    }
    b.Populate(static_cast<int>(state.range(0)));
    constexpr int Frames = 2000;
    auto measure = [&](double* longest) {
        std::vector<double> costs;
        costs.reserve(Frames);
        for (int i = 0; i < Frames; ++i) {
            const auto t0 = Clock::now();
            b.engine->Frame(Step);
            costs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        if (longest) {
            *longest = std::max(*longest, *std::max_element(costs.begin(), costs.end()));
        }
        std::nth_element(costs.begin(), costs.begin() + Frames / 2, costs.end());
        return costs[Frames / 2];
    };
    std::vector<double> ratios;
    double idleUs = 0;
    double busyUs = 0;
    double longestBusyUs = 0;
    double longestIdleUs = 0;
    int inFlight = 0;
    for (auto _ : state) {
        const double idle = measure(&longestIdleUs);
        b.StartHeldCalls();
        inFlight = b.InFlightCount();
        const double busy = measure(&longestBusyUs);
        b.DropHeldCalls();
        idleUs += idle;
        busyUs += busy;
        ratios.push_back(busy / idle);
    }
    std::sort(ratios.begin(), ratios.end());
    const double n = static_cast<double>(std::max<size_t>(ratios.size(), 1));
    state.counters["idle_frame_us"] = idleUs / n;
    state.counters["busy_frame_us"] = busyUs / n;
    state.counters["busy_over_idle"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["longest_busy_frame_us"] = longestBusyUs;
    state.counters["longest_idle_frame_us"] = longestIdleUs;
    state.counters["in_flight"] = inFlight;
}
BENCHMARK(BM_FrameCostRatio)->Arg(0)->Arg(300)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
