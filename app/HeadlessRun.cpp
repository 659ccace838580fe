/*
 * Runs the game without a window by calling session.Frame in a loop while a bot plays. The bot
 * reports each level through a callback, which prints it, logs it and asks the engine to quit once
 * the level limit is reached. Frame limit, quit request and interrupt are all tested between
 * frames, so a frame that has begun is finished. The totals are printed after the loop from the
 * reports the bot has kept.
 */
#include "HeadlessRun.h"

#include "data/player/PlayerData.h"
#include "flow/HeadlessBot.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>

namespace stompix::app {

namespace {

// Losses are what remains after the wins: 10 reports with 7 won print 3 lost. With no reports
// every total is zero.
void PrintSummary(const HeadlessBot& bot) {
    int won = 0;
    double fightSeconds = 0;
    for (const LevelReport& report : bot.Reports()) {
        won += report.won ? 1 : 0;
        fightSeconds += report.gameSeconds;
    }
    const int played = static_cast<int>(bot.Reports().size());
    std::printf("summary: %d levels, %d won, %d lost, %.1f s of fights; player level %d, %d coins\n", played,
                won, played - won, fightSeconds, PlayerData::Instance().PlayerLevel(),
                PlayerData::Instance().CurrencyAmount());
}

} // namespace

RunResult RunHeadless(GameSession& session, const AppOptions& options) {
    RunResult result;
    std::ofstream levelLog;
    // Opened before the bot is added, so an unwritable path stops the run before any frame. Lines
    // from an earlier run are discarded.
    if (!options.levelLog.empty()) {
        levelLog.open(options.levelLog, std::ios::out | std::ios::trunc);
        if (!levelLog) {
            std::fprintf(stderr, "stompix: cannot write the level log %s\n", options.levelLog.c_str());
            result.exitCode = 1;
            result.played = false;
            return result;
        }
    }
    // Zero means no level limit. With neither option it is 10; --frames 600 alone gives 0;
    // --levels 3 with --frames 600 gives 3, and whichever limit comes first ends the run.
    const int levelLimit = options.levels.value_or(options.frames < 0 ? 10 : 0);
    int levelsPlayed = 0;
    HeadlessBot* bot = session.AddBot(options.upgrades);
    // Captures this function's locals by reference, so the callback is valid only until the
    // function returns.
    bot->OnLevel = [&](const LevelReport& report) {
        std::printf("%s\n", report.Line().c_str());
        // Flushed per level, as is the log through endl, so finished levels can be read while the
        // run goes on.
        std::fflush(stdout);
        if (levelLog.is_open()) {
            levelLog << platform::Json::Serialize(report.ToJson()) << std::endl;
        }
        if (levelLimit > 0 && ++levelsPlayed >= levelLimit) {
            session.Engine().RequestQuit();
        }
    };
    // Against a backend the game's clock must be the wall clock: its retries and report intervals
    // run on the game's real time while the network's time-outs run on the wall's.
    const bool paced = options.realtime || !options.backendUrl.empty();
    if (paced && !options.realtime) {
        const char* note = "headless play against a backend runs in real time, as with --realtime, so that "
                           "the backend's timers and the network's agree";
        platform::Log::Info(std::string("Headless: ") + note);
    }
    const std::clock_t cpuStart = std::clock();
    constexpr float kFrame = 1.0f / 60.0f;
    auto last = std::chrono::steady_clock::now();
    while (!session.QuitRequested() && !Interrupted() &&
           (options.frames < 0 || result.frames < options.frames)) {
        // Unpaced frames all get the same step, however fast the machine is: 60 frames make one
        // second.
        float dt = kFrame;
        if (paced) {
            // Returns at once if the time has already passed. The step is then the measured gap,
            // so a frame arriving 50 ms after the last one advances by 0.05 s, not 1/60 s.
            std::this_thread::sleep_until(last + std::chrono::duration<float>(kFrame));
            const auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        session.Frame(dt);
        ++result.frames;
    }
    PrintSummary(*bot);
    // Processor time, not elapsed time, so the sleeps of a paced run hardly count.
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    platform::Log::Info("Headless play: " + std::to_string(platform::Time::TimeD()) + " game seconds in " +
                        std::to_string(cpuSeconds) + " CPU seconds");
    return result;
}

} // namespace stompix::app
