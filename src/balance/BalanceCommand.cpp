/*
 * Carries the balance command from its arguments to its exit code. BalanceMain parses the options
 * and rebuilds the command line for the report, then RunBalance loads the bands, plans two games
 * per seed, has RunGames play them and turns the results into figures, band results and a report.
 * The band file is read before the first game, so an unreadable one ends the command with 2 and no
 * time spent playing. Games that failed stay out of the figures but still make the exit code 1.
 */
#include "balance/BalanceCommand.h"

#include "balance/BalanceFigures.h"
#include "balance/BalanceReport.h"
#include "balance/DesignBands.h"
#include "balance/GameRunner.h"
#include "balance/ProgressBar.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace stompix::balance {

namespace {

// The running executable (the balance games are more of it).
std::filesystem::path SelfPath(const char* argv0) {
    // On Linux this link names the running binary, so the path holds even when argv[0] is a bare
    // name found through PATH. If the link can't be read, argv0 is resolved against the current
    // directory instead.
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::absolute(argv0, ec) : self;
}

} // namespace

std::optional<int> ParseBalanceOptions(int argc, char** argv, BalanceOptions& out) {
    CLI::App cli{
        "Plays every seed twice, as a player who never upgrades and as one who buys what the face-off "
        "offers, each as its own headless game, and writes a report of the fights and the level curve.",
        "stompix balance"};
    cli.add_option("--seeds", out.seeds, "Seeds 1 to N are played (default 40)")
        ->check(CLI::Range(1, 100000));
    cli.add_option("--levels", out.levels, "Each game plays until it wins level M (default 30)")
        ->check(CLI::Range(1, 10000));
    cli.add_option("--jobs", out.jobs, "Games played at once (default: one per core)")
        ->check(CLI::Range(1, 1024));
    cli.add_option("--out", out.out,
                   "Where report.html, summary.json, levels.csv and the charts go "
                   "(default balance-report)");
    cli.add_option("--check", out.check,
                   "Compare the figures with the design bands in this file "
                   "(such as content/levels/bands.json); exit 1 naming every band missed")
        ->check(CLI::ExistingFile);
    cli.add_option("--content-dir", out.contentDir,
                   "The games read their content from this folder "
                   "(default: the game's own)")
        ->check(CLI::ExistingDirectory);
    try {
        // CLI11 takes argv[0] as the program name, so "balance" is skipped. Values go straight
        // into `out`, whose initial values serve as the defaults.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so its handler has to stand first; exit prints the
        // help and returns 0.
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        // Called for the message it prints; the code it returns is dropped in favour of 2.
        cli.exit(e);
        return 2;
    }
    return std::nullopt;
}

int RunBalance(const std::filesystem::path& program, const BalanceOptions& options,
               const std::string& command) {
    std::optional<DesignBands> bands;
    if (!options.check.empty()) {
        std::string error;
        bands = DesignBands::Load(options.check, error);
        if (!bands) {
            std::fprintf(stderr, "stompix balance: %s\n", error.c_str());
            return 2;
        }
    }
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    const int jobs = options.jobs > 0 ? options.jobs : std::max(1, cores);

    constexpr int kGiveUpAfter = 25;
    std::vector<GamePlan> plans;
    // The default 40 seeds give 80 plans, each of at most 30 * 25 = 750 fights.
    for (int seed = 1; seed <= options.seeds; ++seed) {
        for (PlayerKind player : {PlayerKind::Upgrading, PlayerKind::Steady}) {
            plans.push_back({static_cast<uint64_t>(seed), player, options.levels, kGiveUpAfter});
        }
    }
    ProgressBar bar(stderr, ::isatty(STDERR_FILENO) == 1);
    RunSettings settings;
    settings.program = program;
    settings.workDirectory = options.out / "games";
    settings.jobs = jobs;
    if (!options.contentDir.empty()) {
        // An absolute path names the same folder whatever directory a game is started in.
        settings.gameArguments = {"--content-dir", std::filesystem::absolute(options.contentDir).string()};
    }
    // The callback holds a reference to bar, which therefore has to outlive RunGames.
    settings.onProgress = [&bar](const RunProgress& p) { bar.Update(p); };
    const auto start = std::chrono::steady_clock::now();
    std::error_code ec;
    // Clears what an earlier run left in the same folder. A missing folder is no error, and
    // passing ec keeps a failure from throwing.
    std::filesystem::remove_all(settings.workDirectory, ec);
    const std::vector<GameResult> games = RunGames(plans, settings);
    bar.Finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::vector<std::string> failures;
    for (const GameResult& game : games) {
        if (!game.error.empty()) {
            failures.push_back(game.error);
        }
    }
    const BalanceFigures figures = BalanceFigures::From(games, options.seeds, options.levels, kGiveUpAfter);
    std::vector<BandResult> results;
    if (bands) {
        results = bands->Check(figures);
    }
    const BalanceReport report(figures, results, failures, command, seconds);
    std::string error;
    // A failed write ends the command before the table and the game errors are printed, and the
    // games folder is left in place.
    if (!report.Write(options.out, error)) {
        std::fprintf(stderr, "stompix balance: %s\n", error.c_str());
        return 1;
    }
    if (failures.empty()) {
        // The games' records and logs are kept only to look into a failure.
        std::filesystem::remove_all(settings.workDirectory, ec);
    }
    std::cout << report.Table();
    int missed = 0;
    for (const BandResult& r : results) {
        missed += r.Met() ? 0 : 1;
    }
    if (bands) {
        std::cout << "\n" << report.BandLines();
        std::cout << (missed == 0 ? "every band met"
                                  : std::to_string(missed) + " of " + std::to_string(results.size()) +
                                        " bands missed")
                  << "\n";
    }
    for (const std::string& failure : failures) {
        std::fprintf(stderr, "stompix balance: %s\n", failure.c_str());
    }
    std::cout << "report: " << (options.out / "report.html").string() << "\n";
    return (missed > 0 || !failures.empty()) ? 1 : 0;
}

int BalanceMain(const char* self, int argc, char** argv) {
    BalanceOptions options;
    if (auto code = ParseBalanceOptions(argc, argv, options)) {
        return *code;
    }
    // argv[0] is already "balance", so the result reads like `stompix balance --seeds 5`.
    std::string command = "stompix";
    for (int i = 0; i < argc; ++i) {
        command += std::string(" ") + argv[i];
    }
    return RunBalance(SelfPath(self), options, command);
}

} // namespace stompix::balance
