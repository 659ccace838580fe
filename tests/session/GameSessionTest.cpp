// The game session as every front end starts it: two sessions in one process play as two
// processes do, and start-up errors are reported, not crashed on. The program itself is run
// for the processes' side and for the command line's content folder.
#include "session/GameSession.h"

#include "flow/HeadlessBot.h"
#include "platform/services/ServiceRecorder.h"
#include "support/TempDir.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using stompix::GameSession;
using stompix::GameSessionOptions;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevels = 3;

struct ProgramRun {
    int exitCode = -1;
    std::string out; // stdout and stderr
};

// Runs the game's program with `arguments` (each already shell-safe) and waits for it.
ProgramRun RunProgram(const std::string& arguments) {
    ProgramRun run;
    const std::string command = std::string(STOMPIX_PROGRAM) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) {
        run.out.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> LevelLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("level ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// What one game in this process showed: its level lines, and every call it made to the outside
// services (analytics, attribution, the social SDK), without the attribution SDK's install id,
// which is new for every install.
struct Played {
    std::vector<std::string> lines;
    std::vector<std::string> serviceCalls;
};

// One headless game in this process, as the app plays it, over its first levels. It ends in the
// middle of the next fight, with the bot's finger on the joystick, the screens part-way through
// their tweens and routines waiting.
Played PlayInProcess(uint64_t seed, bool upgrades) {
    testsupport::TempDir dir;
    GameSessionOptions options;
    options.dataDir = dir.Path();
    options.seed = seed;
    GameSession session(options);
    std::string error;
    EXPECT_TRUE(session.Start(error)) << error;
    EXPECT_TRUE(session.Boot());
    stompix::HeadlessBot* bot = session.AddBot(upgrades);
    for (int frame = 0; frame < 60 * 400 * kLevels && bot->Reports().size() < kLevels; ++frame) {
        session.Frame(kFrame);
    }
    for (int frame = 0; frame < 60 * 7; ++frame) {
        session.Frame(kFrame);
    }
    Played played;
    for (const stompix::LevelReport& report : bot->Reports()) {
        played.lines.push_back(report.Line());
    }
    for (nlohmann::json call : platform::ServiceRecorder::Instance().Recent()) {
        call.erase("appsFlyerId");
        played.serviceCalls.push_back(call.dump());
    }
    return played;
}

// Everything a session leaves behind (bindings, events, the record's table, the navigation,
// the services' stand-ins) is put back by its teardown, so the second session of one process
// plays the same levels as a fresh process, with and without the bot buying upgrades, and makes
// the same calls to the outside services as the first (a social SDK left initialized or an
// attribution SDK left started would skip their start-up).
TEST(GameSession, TwoSessionsInOneProcessPlayAsTwoProcesses) {
    for (const bool upgrades : {false, true}) {
        const uint64_t seed = 4;
        testsupport::TempDir data;
        const ProgramRun program =
            RunProgram("--headless --seed " + std::to_string(seed) + " --levels " + std::to_string(kLevels) +
                       (upgrades ? " --upgrades" : "") + " --data-dir '" + data.Path().string() + "'");
        ASSERT_EQ(program.exitCode, 0) << program.out;
        const std::vector<std::string> expected = LevelLines(program.out);
        ASSERT_EQ(expected.size(), static_cast<size_t>(kLevels)) << program.out;

        const Played first = PlayInProcess(seed, upgrades);
        const Played second = PlayInProcess(seed, upgrades);
        EXPECT_EQ(first.lines, expected) << "upgrades " << upgrades;
        EXPECT_EQ(second.lines, expected) << "upgrades " << upgrades;
        EXPECT_FALSE(first.serviceCalls.empty());
        EXPECT_EQ(second.serviceCalls, first.serviceCalls) << "upgrades " << upgrades;
    }
}

// Content that cannot be read stops the start with the file it names; the session can still be
// torn down, and the next one starts normally.
TEST(GameSession, UnreadableContentStopsTheStartNamingTheFile) {
    testsupport::TempDir data;
    testsupport::TempDir content;
    std::filesystem::create_directories(content / "levels");
    std::ofstream(content / "levels" / "fighters.json") << "{ not json";
    GameSessionOptions options;
    options.dataDir = data.Path();
    options.contentDir = content.Path();
    {
        GameSession session(options);
        std::string error;
        EXPECT_FALSE(session.Start(error));
        EXPECT_NE(error.find("fighters.json"), std::string::npos) << error;
        EXPECT_FALSE(session.Boot());
    }
    options.contentDir.clear();
    GameSession session(options);
    std::string error;
    EXPECT_TRUE(session.Start(error)) << error;
    EXPECT_TRUE(session.Boot());
}

// The program reads its content from the folder beside its own (the build tree's link to the
// sources), from --content-dir when given, and names the folder it looked in when it is missing.
TEST(Program, ReadsTheContentFolderGivenAndNamesAMissingOne) {
    testsupport::TempDir data;
    const std::string dataArg = " --data-dir '" + data.Path().string() + "'";
    const std::filesystem::path sources = std::filesystem::path(STOMPIX_SOURCE_DIR) / "content";

    const ProgramRun given =
        RunProgram("--headless --levels 1 --seed 1 --content-dir '" + sources.string() + "'" + dataArg);
    EXPECT_EQ(given.exitCode, 0) << given.out;
    EXPECT_EQ(LevelLines(given.out).size(), 1u) << given.out;

    const std::filesystem::path missing = data.Path() / "no-content";
    const ProgramRun lost =
        RunProgram("--headless --frames 1 --content-dir '" + missing.string() + "'" + dataArg);
    EXPECT_EQ(lost.exitCode, 1) << lost.out;
    EXPECT_NE(lost.out.find("no content folder at " + missing.string()), std::string::npos) << lost.out;
}

} // namespace
