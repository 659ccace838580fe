#pragma once
// `stompix balance`: plays many seeded headless games and reports how the fights and the level
// curve came out, optionally against the content's design bands.
#include <filesystem>
#include <optional>
#include <string>

namespace stompix::balance {

struct BalanceOptions {
    int seeds = 40;
    int levels = 30;
    /// 0: one per core.
    int jobs = 0;
    std::filesystem::path out = "balance-report";
    /// The design bands to check (none when empty).
    std::filesystem::path check;
    /// The content the games read (empty: the game's own), so a copy can be tuned.
    std::filesystem::path contentDir;
};

/// Parses the arguments after "balance". Returns the exit code to stop with (0 after --help, 2
/// for a bad command line, with the message already printed), or nothing to go on.
std::optional<int> ParseBalanceOptions(int argc, char** argv, BalanceOptions& out);

/// Runs the command for `program` (the game's own executable): exit code 0 when every game was
/// played and every band met, 1 when a band was missed or a game failed, 2 for bad options or a
/// band file that cannot be read.
int RunBalance(const std::filesystem::path& program, const BalanceOptions& options,
               const std::string& command);

/// `stompix balance ...`: `self` is how the game was started (its argv[0]); argv[0] is
/// "balance".
int BalanceMain(const char* self, int argc, char** argv);

} // namespace stompix::balance
