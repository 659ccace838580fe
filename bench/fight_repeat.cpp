// One level of one seed played again and again in one process, its frames timed: identical work
// for comparing builds (the desktop's against the WebAssembly one under node, bench/web_bench.cjs).
// The first rounds warm up (a WebAssembly engine compiles the hot code again once it is hot); the
// best round counts. Prints:
//   fight_repeat: <frames> frames per round, best <ms> ms per frame over <rounds> rounds; rounds alike: yes
// Usage: fight_repeat CONTENT_DIR [ROUNDS]
#include "flow/HeadlessBot.h"
#include "session/GameSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fight_repeat CONTENT_DIR [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 6;
    const std::filesystem::path base = std::filesystem::temp_directory_path() / "stompix-fight-repeat";
    double best = 1e30;
    long frames = 0;
    std::string firstLine;
    bool alike = true;
    for (int round = 0; round < rounds; ++round) {
        std::error_code ignored;
        std::filesystem::remove_all(base, ignored);
        std::filesystem::create_directories(base, ignored);
        stompix::GameSessionOptions options;
        options.dataDir = base;
        options.contentDir = argv[1];
        options.seed = 1;
        stompix::GameSession session(options);
        if (std::string error; !session.Start(error) || !session.Boot()) {
            std::fprintf(stderr, "fight_repeat: the game did not start: %s\n", error.c_str());
            return 1;
        }
        std::string line;
        session.AddBot(false)->OnLevel = [&line](const stompix::LevelReport& report) { line = report.Line(); };
        long count = 0;
        const auto start = std::chrono::steady_clock::now();
        while (line.empty() && count < 60 * 120) {
            session.Frame(1.0f / 60.0f);
            ++count;
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        session.Teardown();
        if (round == 0) {
            firstLine = line;
            frames = count;
        }
        alike = alike && line == firstLine && count == frames;
        best = std::min(best, ms / static_cast<double>(count));
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    std::printf("fight_repeat: %ld frames per round, best %.3f ms per frame over %d rounds; rounds alike: %s\n",
                frames, best, rounds, alike ? "yes" : "no");
    std::printf("fight_repeat: %s\n", firstLine.c_str());
    return alike ? 0 : 1;
}
