#pragma once

#include "StopSignal.h"

#include <ostream>

namespace gmdev {

// The gm-devserver command line:
//
//     gm-devserver [--http] [--port N] [--bind ADDR] [--data-dir DIR] [--fault SPEC]...
//     gm-devserver dump [--data-dir DIR]
//
// Without a command it serves (HTTPS unless --http) until `stop` is raised, writing "key: value"
// lines about where it listens ("url", "port", "ca-file", "data-dir", one "fault" per fault), the
// line "serving until SIGINT or SIGTERM" and then one line per answered request to `out`. The port defaults
// to 8443 (8080 with --http), the address to 127.0.0.1, the data directory to
// $XDG_DATA_HOME/stompix/gm-devserver (or
// ~/.local/share/stompix/gm-devserver). An optional "config.json" in the data directory sets what
// "initialize" hands out: "gameSettings" and "settings" (objects), "qualitySetting" (1 to 10),
// "abTestId" and "abTestGroupCount". "dump" prints the stored records of the data directory.
//
// Returns the exit code: 0 after a clean stop or dump (and for --help); 1 when the server
// cannot start, the configuration file is unusable or there are no records to dump; 2 for bad
// flags or values, after a one-line reason on `err`.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err, StopSignal& stop);

} // namespace gmdev
