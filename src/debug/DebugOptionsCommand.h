#pragma once
// The debug options from the command line, for runs without the windowed panel:
//
//     stompix --headless --debug-options                 lists every option with its value
//     stompix --headless --debug-option Level=7          sets an editable number
//     stompix --headless --debug-option PlayerId         reads one option
//     stompix --headless --debug-option ClearStoredPrefs presses a button
//
// The app runs its frames first (one when --frames is not given), then the commands:
//   1. every command is read and checked before any is applied: an unknown option, a value that
//      is not a whole number or outside the option's range (the message names the range) applies
//      none of them and exits 2;
//   2. a set or press that cannot happen now (the backend client it needs is not running or has
//      no player id) is refused with the reason and exits 1, again before anything is applied;
//      one whose client is still starting is waited for, at most 15 s of real time;
//   3. the commands are applied in the order given; a button whose work ends later (a backend
//      call) is followed until its answer is handled, at most 15 s, and "NAME done" or the
//      reason it failed (exit 1) is written;
//   4. the options are listed when asked.
// Options are named by their member name or their display name.
#include "platform/scene/Engine.h"
#include "platform/services/DebugOptionRegistry.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace stompix {

class DebugOptionsCommand {
public:
    DebugOptionsCommand() = delete;

    /// Seconds of real time a pressed button's backend call may take to be answered.
    static constexpr double WorkTimeoutSeconds = 15;

    /// Runs `commands` ("NAME" or "NAME=VALUE") on `engine` as above, writing result lines to
    /// `out` and error lines to `err`; lists every option to `out` when `list`. Returns 0, 1 when
    /// an action could not happen, or 2 when a command was wrong.
    static int Run(platform::Engine& engine, const std::vector<std::string>& commands, bool list,
                   std::ostream& out, std::ostream& err);
    /// Step 1 alone, once the options are registered (after boot), so that a wrong command is
    /// reported before a long run rather than after it: 0, or 2 with the errors on `err`.
    static int Check(const std::vector<std::string>& commands, std::ostream& err);

    /// The listing: one "[Category]" line per category in the panel's order, then one line per
    /// option, "  Display name (member name) = value" (the member name only where it differs; a
    /// button without a value; lines of a value after the first indented below it).
    static std::vector<std::string> ListLines(const platform::DebugOptionRegistry& registry);

private:
    static bool Parse(const std::vector<std::string>& commands,
                      std::vector<platform::DebugOptionRegistry::Command>& parsed, std::ostream& err);
};

} // namespace stompix
