// The game's entry point: reads the command line, prepares the data directory and the log,
// boots the engine and runs frames until the frame budget is spent or the game quits.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "AppOptions.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/time/Random.h"

namespace {

std::atomic<bool> g_interrupted{false};

void OnSignal(int) { g_interrupted = true; }

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "stompix";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "stompix";
    }
    return std::filesystem::current_path() / "stompix-data";
}

} // namespace

int main(int argc, char** argv) {
    using namespace platform;
    stompix::app::AppOptions options;
    if (auto exitCode = stompix::app::ParseOptions(argc, argv, options)) {
        return *exitCode;
    }

    const std::filesystem::path dataDir =
        options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        Log::Error("Cannot create the data directory " + dataDir.string() + ": " + ec.message());
        return 1;
    }
    Log::SetFile((dataDir / "stompix.log").string());

    const uint64_t seed = options.seed.value_or(
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    Random::InitState(seed);
    Log::Info("Stompix " STOMPIX_VERSION " starting; data in " + dataDir.string() + "; seed " +
              std::to_string(seed));

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Engine engine;
    engine.Scenes().Register("Main", [](Scene&) {});
    if (!engine.Boot("Main")) {
        return 1;
    }

    constexpr float kFrame = 1.0f / 60.0f;
    auto last = std::chrono::steady_clock::now();
    int64_t frame = 0;
    while (!engine.QuitRequested() && !g_interrupted && (options.frames < 0 || frame < options.frames)) {
        float dt = kFrame;
        if (options.realtime) {
            std::this_thread::sleep_until(last + std::chrono::duration<float>(kFrame));
            const auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        engine.Frame(dt);
        ++frame;
    }
    engine.Shutdown();
    Log::Info("Stompix stopped after " + std::to_string(frame) + " frames");
    return 0;
}
