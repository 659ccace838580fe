/*
 * Plays a list of planned games as child processes, several at a time, and returns one result per
 * plan. A single thread starts games while slots are free, polls their output pipes and feeds each
 * "level N won/lost" line to that game's StopRule, which decides when the game is asked to stop.
 * Once a game's output ends, Finish waits for the process, judges how it ended and reads the
 * detailed reports from its level log. A game that goes too long without ending a level is stopped
 * and reported as stalled.
 */
#include "balance/GameRunner.h"

#include "balance/ChildProcess.h"
#include "platform/json/Json.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <poll.h>
#include <string>

namespace stompix::balance {

namespace {

// One game in progress. It is held through a unique_ptr because a ChildProcess can be neither
// copied nor moved.
struct Running {
    size_t index = 0;
    ChildProcess process;
    StopRule rule;
    std::filesystem::path levelLog;
    std::filesystem::path errorLog;
    /// When it last ended a level (or started).
    double lastLevelAt = 0;
    // Kept apart from Terminated, which is also true for a game the stop rule ended as planned.
    bool stalled = false;

    Running(size_t i, const GamePlan& plan) : index(i), rule(plan) {}
};

std::string GameName(const GamePlan& plan) {
    return "seed " + std::to_string(plan.seed) + " (" + PlayerKindName(plan.player) + ")";
}

// The headless game prints "level N won in ..." or "level N lost in ..." per level.
bool ParseLevelLine(const std::string& line, int& level, bool& won) {
    // "%7s" leaves room for the closing zero in the 8 bytes. A line such as "level 3 started in"
    // does match, so the word itself is compared below.
    char word[8] = {};
    if (std::sscanf(line.c_str(), "level %d %7s in", &level, word) != 2) {
        return false;
    }
    const std::string result = word;
    won = result == "won";
    return won || result == "lost";
}

// Takes as many log lines as the rule counted levels. A game asked to stop may still log another
// level before it exits, and that one must not enter the figures. On a bad line the reports read
// so far stay in the result next to the error.
void ReadLevelLog(Running& game, GameResult& result) {
    std::ifstream in(game.levelLog);
    if (!in) {
        result.error =
            GameName(result.plan) + ": its level log " + game.levelLog.string() + " cannot be read";
        return;
    }
    std::string line;
    for (int n = 1; result.reports.size() < static_cast<size_t>(game.rule.Played()) && std::getline(in, line);
         ++n) {
        auto parsed = platform::Json::Parse(line);
        std::string error = parsed ? "" : parsed.Error();
        std::optional<LevelReport> report;
        if (parsed) {
            report = LevelReport::FromJson(*parsed, error);
        }
        if (!report) {
            result.error = GameName(result.plan) + ": " + game.levelLog.string() + ":" + std::to_string(n) +
                           ": " + error;
            return;
        }
        result.reports.push_back(*report);
    }
    if (result.reports.size() < static_cast<size_t>(game.rule.Played())) {
        result.error = GameName(result.plan) + ": printed " + std::to_string(game.rule.Played()) +
                       " levels but logged " + std::to_string(result.reports.size());
    }
}

// Turns an ended game into its result. Wait comes first: it gives the exit code, and the log is
// read only after the process has ended. The level log is read only when none of the checks before
// it found a problem.
GameResult Finish(Running& game, const GamePlan& plan, double stallSeconds) {
    GameResult result;
    result.plan = plan;
    const int code = game.process.Wait();
    result.completed = game.rule.Completed();
    result.gaveUp = game.rule.GaveUp();
    // Checked before the exit code, because a stalled game that obeys the request to stop exits
    // with 0 and would otherwise look normal.
    if (game.stalled) {
        result.error = GameName(plan) + ": no level ended within " +
                       std::to_string(static_cast<int>(stallSeconds)) + " s after level " +
                       std::to_string(game.rule.Played()) +
                       " was played, so the game was stopped: a fight that cannot end? (its log: " +
                       game.errorLog.string() + ")";
        return result;
    }
    // A game asked to stop finishes its frame and exits normally.
    if (code != 0) {
        result.error = GameName(plan) + ": the game exited with code " + std::to_string(code) +
                       " (its log: " + game.errorLog.string() + ")";
        return result;
    }
    // The game left on its own before the stop rule had its answer.
    if (!game.process.Terminated() && !result.completed && !result.gaveUp) {
        result.error = GameName(plan) + ": the game ended after " + std::to_string(game.rule.Played()) +
                       " levels without finishing (its log: " + game.errorLog.string() + ")";
        return result;
    }
    ReadLevelLog(game, result);
    return result;
}

} // namespace

std::vector<GameResult> RunGames(const std::vector<GamePlan>& plans, const RunSettings& settings) {
    // Sized up front and filled by plan index, so results keep the order of the plans whichever
    // game ends first.
    std::vector<GameResult> results(plans.size());
    std::vector<std::unique_ptr<Running>> running;
    const auto start = std::chrono::steady_clock::now();
    // The clock for stall detection, which settings can replace; the elapsed time in the progress
    // report stays on the real clock.
    auto now = [&] {
        return settings.clock
                   ? settings.clock()
                   : std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    size_t next = 0;
    int done = 0;
    const int jobs = settings.jobs < 1 ? 1 : settings.jobs;
    std::filesystem::create_directories(settings.workDirectory);

    auto report = [&] {
        if (!settings.onProgress) {
            return;
        }
        RunProgress p;
        p.gamesDone = done;
        p.gamesTotal = static_cast<int>(plans.size());
        // Running games count by the share of their levels won. With 4 plans, one done and one at
        // 5 of 10 levels, the fraction is 1.5 / 4 = 0.375.
        double units = done;
        for (const auto& game : running) {
            const GamePlan& plan = plans[game->index];
            units += plan.levels > 0 ? std::min(1.0, double(game->rule.Won()) / plan.levels) : 0.0;
        }
        p.fraction = plans.empty() ? 1.0 : units / static_cast<double>(plans.size());
        p.elapsedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        settings.onProgress(p);
    };

    while (next < plans.size() || !running.empty()) {
        while (next < plans.size() && static_cast<int>(running.size()) < jobs) {
            const GamePlan& plan = plans[next];
            auto game = std::make_unique<Running>(next, plan);
            const std::string name = std::to_string(plan.seed) + "-" + PlayerKindName(plan.player);
            const std::filesystem::path dataDir = settings.workDirectory / name;
            game->levelLog = settings.workDirectory / (name + ".jsonl");
            game->errorLog = settings.workDirectory / (name + ".log");
            // The game is given the most attempts the plan allows; the stop rule usually decides
            // from the printed lines whether to end it sooner.
            std::vector<std::string> args = {"--headless",
                                             "--seed",
                                             std::to_string(plan.seed),
                                             "--levels",
                                             std::to_string(plan.MaxAttempts()),
                                             "--data-dir",
                                             dataDir.string(),
                                             "--level-log",
                                             game->levelLog.string()};
            if (plan.player == PlayerKind::Upgrading) {
                args.push_back("--upgrades");
            }
            args.insert(args.end(), settings.gameArguments.begin(), settings.gameArguments.end());
            std::string error;
            // A game that cannot start counts as done with an error and takes no slot, so the next
            // plan is tried at once.
            if (!game->process.Start(settings.program, args, game->errorLog, error)) {
                results[next].plan = plan;
                results[next].error = GameName(plan) + ": " + error;
                ++done;
            } else {
                game->lastLevelAt = now();
                running.push_back(std::move(game));
            }
            ++next;
        }
        // Only reached empty when the last plans failed to start; polling nothing would just sleep
        // out the timeout.
        if (running.empty()) {
            continue;
        }
        std::vector<pollfd> fds;
        for (const auto& game : running) {
            fds.push_back({game->process.OutputFd(), POLLIN, 0});
        }
        // The timeout of 500 ms lets the stall check below run even when no game prints anything.
        if (::poll(fds.data(), fds.size(), 500) < 0) {
            continue; // interrupted; look again
        }
        bool changed = false;
        // Backwards, because erasing entry i shifts only the later ones, which are already
        // handled; fds[i] keeps matching running[i].
        for (size_t i = running.size(); i-- > 0;) {
            // A closed pipe can show up as POLLHUP without POLLIN, and it has to be read to notice
            // the end.
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            Running& game = *running[i];
            std::vector<std::string> lines;
            const bool open = game.process.ReadLines(lines);
            for (const std::string& line : lines) {
                int level = 0;
                bool won = false;
                // Lines printed after the request to stop are dropped, so the rule's count stays
                // as it was when it decided.
                if (game.process.Terminated() || !ParseLevelLine(line, level, won)) {
                    continue;
                }
                game.lastLevelAt = now();
                changed = true;
                if (game.rule.Add(level, won)) {
                    game.process.Terminate();
                }
            }
            if (!open) {
                results[game.index] = Finish(game, plans[game.index], settings.stallSeconds);
                running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
                ++done;
                changed = true;
            }
        }
        for (const auto& game : running) {
            // Skips games already asked to stop, so one the rule ended is not marked as stalled
            // while it shuts down.
            if (!game->process.Terminated() && now() - game->lastLevelAt > settings.stallSeconds) {
                game->stalled = true;
                game->process.Terminate();
            }
        }
        if (changed) {
            report();
        }
    }
    // Covers what the loop does not report: an empty plan list, which gives a fraction of 1, and
    // games at the end that failed to start.
    report();
    return results;
}

} // namespace stompix::balance
