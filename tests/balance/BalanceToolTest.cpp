// `stompix balance` as a designer runs it: the real game played as child processes, the files
// it writes and the bands it checks.
#include "balance/ChildProcess.h"
#include "balance/GameRunner.h"
#include "platform/json/Json.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using nlohmann::json;

// What one run of the program leaves behind. The code stays at -1 when the process could not be
// started, which matches none of the exit codes the tests expect.
struct Output {
    int code = -1;
    std::string out;
};

// The game with these arguments; its standard output.
Output Stompix(const std::vector<std::string>& args, const std::filesystem::path& errors) {
    stompix::balance::ChildProcess process;
    std::string error;
    Output run;
    // A failed start is recorded as a test failure here, so callers need no check of their own and
    // simply get an empty result.
    if (!process.Start(STOMPIX_EXE, args, errors, error)) {
        ADD_FAILURE() << error;
        return run;
    }
    std::vector<std::string> lines;
    // The body is empty because ReadLines adds to the list itself and returns false once the
    // output has ended. Reading comes before Wait, since a child blocked on a full output pipe
    // would never exit.
    while (process.ReadLines(lines)) {
    }
    for (const std::string& line : lines) {
        run.out += line + "\n";
    }
    run.code = process.Wait();
    return run;
}

// A file that cannot be opened gives an empty string instead of an error, so a report that was not
// written shows up as a failed check on its content.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search goes on one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST(BalanceTool, ASmallRunWritesTheReportTheSummaryAndTheLevelTable) {
    testsupport::TempDir dir;
    const auto out = dir.Path() / "report";
    const Output run =
        Stompix({"balance", "--seeds", "2", "--levels", "2", "--jobs", "4", "--out", out.string()},
                dir.Path() / "stderr.txt");
    ASSERT_EQ(run.code, 0) << run.out << Read(dir.Path() / "stderr.txt");
    EXPECT_NE(run.out.find("level  never upgrades  buys upgrades"), std::string::npos) << run.out;

    auto summary = platform::Json::Parse(Read(out / "summary.json"));
    ASSERT_TRUE(summary) << summary.Error();
    EXPECT_EQ((*summary)["seeds"], 2);
    EXPECT_EQ((*summary)["levels"], 2);
    EXPECT_TRUE((*summary)["failedGames"].empty());
    for (const char* player : {"steady", "upgrading"}) {
        const json& p = (*summary)["players"][player];
        EXPECT_EQ(p["games"], 2) << player;
        // This stops the test on a mismatch because the next line takes the first element, which
        // must exist.
        ASSERT_EQ(p["levels"].size(), 2u);
        const json& first = p["levels"][0];
        // Both seeds played level 1 at least once, and every fight ended in a death.
        EXPECT_EQ(first["reached"], 2) << player;
        // Two games reached the level and each fought there at least once, so 2 is the lower
        // limit; retries can only raise it.
        EXPECT_GE(first["fights"].get<int>(), 2) << player;
        int deaths = 0;
        for (const auto& [cause, n] : first["deaths"].items()) {
            deaths += n.get<int>();
        }
        // The causes add up to the number of fights only if each fight is filed under one cause
        // and none is dropped.
        EXPECT_EQ(deaths, first["fights"].get<int>()) << player;
        // The factor lets equal medians pass the strict comparison: with 20 s of game time,
        // anything above 19.8 s on the clock is accepted.
        EXPECT_GT(first["clockSeconds"]["median"].get<double>(),
                  first["gameSeconds"]["median"].get<double>() * 0.99);
        EXPECT_GE(first["winnerHits"]["median"].get<double>(), 1) << player;
    }

    const std::string csv = Read(out / "levels.csv");
    // Line ends equal rows only because the last row is terminated as well; without its newline
    // the count would be 6 instead of 7.
    EXPECT_EQ(Count(csv, "\n"), 1u + 3 * 2) << csv; // a header, then steady, upgrading, all x 2 levels
    EXPECT_EQ(csv.rfind("player,level,", 0), 0u);

    const std::string html = Read(out / "report.html");
    // The page carries its charts inline, one for each of the six names that are also checked as
    // separate files below.
    EXPECT_EQ(Count(html, "<svg "), 6u);
    // One page that needs nothing else: no scripts, styles, images or frames from elsewhere.
    for (const char* outside : {"<script", "<link", "<img", "<iframe", "url("}) {
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    }
    for (const char* chart : {"win-rate", "fight-length", "hits", "retries", "coins", "deaths"}) {
        EXPECT_EQ(Read(out / (std::string(chart) + ".svg")).rfind("<svg ", 0), 0u) << chart;
    }
    // The games' own records are gone once every game has been played.
    EXPECT_FALSE(std::filesystem::exists(out / "games"));
}

TEST(BalanceTool, ACheckNamesEveryBandMissedAndExitsWithOne) {
    testsupport::TempDir dir;
    const auto bands = dir.Path() / "bands.json";
    // Half a second is out of reach for a real fight, while 600 s and 1000 deaths are generous for
    // one level. The outcome therefore does not hang on how the games go.
    std::ofstream(bands) << R"({"bands": [
        {"name": "Fights end", "metric": "maxGameSeconds", "max": 600},
        {"name": "Fights are over in half a second", "metric": "medianClockSeconds", "max": 0.5},
        {"name": "Nobody loses a head", "metric": "deaths", "causes": ["head"], "max": 1000}
    ]})";
    const auto out = dir.Path() / "report";
    const Output run = Stompix({"balance", "--seeds", "1", "--levels", "1", "--jobs", "2", "--out",
                                out.string(), "--check", bands.string()},
                               dir.Path() / "stderr.txt");
    // Exit code 1 means that the games ran but a band was missed; bad input gives 2 and a clean
    // run 0. The report files are written in this case too, as the checks below need them.
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.out.find("MISSED Fights are over in half a second"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("level 1: "), std::string::npos) << run.out;
    // The result word is padded to the width of "MISSED" and a space, so "met" is followed by four
    // spaces.
    EXPECT_NE(run.out.find("met    Fights end"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("met    Nobody loses a head"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1 of 3 bands missed"), std::string::npos) << run.out;
    auto summary = platform::Json::Parse(Read(out / "summary.json"));
    ASSERT_TRUE(summary);
    ASSERT_EQ((*summary)["bands"].size(), 3u);
    // The summary lists the bands in the order of the file, so index 1 is the half-second band.
    EXPECT_FALSE((*summary)["bands"][1]["met"].get<bool>());
    EXPECT_NE(Read(out / "report.html").find("missed"), std::string::npos);
}

TEST(BalanceTool, BadOptionsAndBandFilesStopBeforeAnyGameWithTwo) {
    testsupport::TempDir dir;
    const auto bands = dir.Path() / "bands.json";
    std::ofstream(bands) << R"({"bands": [{"name": "x", "metric": "fightLength", "max": 1}]})";
    const auto errors = dir.Path() / "stderr.txt";
    EXPECT_EQ(Stompix({"balance", "--seeds", "0"}, errors).code, 2);
    EXPECT_EQ(Stompix({"balance", "--check", (dir.Path() / "missing.json").string()}, errors).code, 2);
    // This file is valid JSON and fails only on its metric name, so the exit code shows that the
    // bands are validated as well as parsed.
    EXPECT_EQ(
        Stompix({"balance", "--check", bands.string(), "--out", (dir.Path() / "r").string()}, errors).code,
        2);
    EXPECT_NE(Read(errors).find("bands.json: bands[0].metric: unknown metric \"fightLength\""),
              std::string::npos)
        << Read(errors);
    // The output folder must not even have been created, which shows that the band file is read
    // before any output is prepared.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "r"));
}

TEST(BalanceTool, AGameThatCannotBePlayedIsReportedWithItsSeed) {
    testsupport::TempDir dir;
    stompix::balance::RunSettings settings;
    settings.workDirectory = dir.Path();
    settings.jobs = 2;
    // The plan holds the seed, the player, the number of levels and the losses in a row after
    // which the game gives up: here seed 3, two levels and five losses.
    const std::vector<stompix::balance::GamePlan> plans = {
        {3, stompix::balance::PlayerKind::Upgrading, 2, 5}};
    // This program starts properly and exits with 1 at once, which takes the path of a game that
    // ended early; the missing program further down takes the path of a failed start.
    settings.program = "/bin/false";
    auto results = stompix::balance::RunGames(plans, settings);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].error.rfind("seed 3 (upgrading): the game exited with code 1", 0), 0u)
        << results[0].error;
    settings.program = dir.Path() / "no-such-game";
    // RunGames returns normally even if no process could be started. The failure is held in the
    // result of the plan it belongs to.
    results = stompix::balance::RunGames(plans, settings);
    EXPECT_NE(results[0].error.find("cannot start"), std::string::npos) << results[0].error;
}

TEST(BalanceTool, AGameThatEndsNoLevelIsStoppedAndReported) {
    testsupport::TempDir dir;
    const auto program = dir.Path() / "stuck";
    // With exec the shell becomes the sleep, so stopping the child process stops the sleep itself
    // and leaves no orphan. The unnamed stream is closed here, as a file still open for writing
    // could not be executed.
    std::ofstream(program) << "#!/bin/sh\nexec sleep 1000\n";
    // A newly written file has no execute permission, and without it the test would end in a
    // failed start instead of a timeout.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    stompix::balance::RunSettings settings;
    settings.workDirectory = dir.Path();
    settings.program = program;
    // A clock that runs a minute each time it is read.
    double seconds = 0;
    // Each reading moves the clock on by 60 s, so the limit of 120 s passes after a few readings
    // and the test does not wait for it. The variable is captured by reference and must outlive
    // RunGames.
    settings.clock = [&seconds] { return seconds += 60; };
    const auto results =
        stompix::balance::RunGames({{5, stompix::balance::PlayerKind::Steady, 2, 5}}, settings);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].error.rfind("seed 5 (steady): no level ended within 120 s", 0), 0u)
        << results[0].error;
}

} // namespace
