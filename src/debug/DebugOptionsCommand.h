#pragma once
// The debug options from the command line, for runs without the windowed panel:
//
//     stompix --headless --debug-options                 lists every option with its value
//     stompix --headless --debug-option Level=7          sets an editable number
//     stompix --headless --debug-option PlayerId         reads one option
//     stompix --headless --debug-option ClearStoredPrefs presses a button
//
// The app runs its frames first (one when --frames is not given), then applies the commands in
// the order given; when a button was pressed it runs further frames until no backend call is in
// flight (its answer handled; at most 15 s of real time, fewer when the game quits); then it
// lists the options. Options are named by their member name or their display name.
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

    /// Applies `commands` ("NAME" or "NAME=VALUE"), writing one result line each to `out` (an
    /// error line to `err` for an unknown option or a bad value); after a button, runs frames of
    /// `engine` until its backend calls are done (see above); then lists every option to `out`
    /// when `list`. Returns 0, or 2 when a command failed.
    static int Run(platform::Engine& engine, const std::vector<std::string>& commands, bool list,
                   std::ostream& out, std::ostream& err);

    /// The listing: one "[Category]" line per category in the panel's order, then one line per
    /// option, "  Display name (member name) = value" (the member name only where it differs; a
    /// button without a value; lines of a value after the first indented below it).
    static std::vector<std::string> ListLines(const platform::DebugOptionRegistry& registry);
};

} // namespace stompix
