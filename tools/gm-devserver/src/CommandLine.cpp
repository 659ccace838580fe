/*
 * Turns the arguments and the optional config.json into DevServerOptions and runs a DevServer
 * until `stop` is raised, or prints a record file for "dump". RunCommandLine parses first, then
 * either hands over to Dump or checks the address, the faults and the configuration in that order
 * before it builds the server. The helpers report trouble through a false or empty result and a
 * text in `error`; RunCommandLine chooses the exit code. Once the server runs, its request log
 * writes to `out` from other threads, so both sides share that stream under one mutex.
 */
#include "CommandLine.h"

#include "DevServer.h"
#include "RecordDump.h"
#include "RecordStore.h"
#include "platform/cli/DecimalOption.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace gmdev {

namespace {

namespace fs = std::filesystem;

// A variable that is set but empty counts as unset. The empty path returned when neither variable
// helps is a signal to the callers, which ask for --data-dir instead of working in the current
// directory.
fs::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return fs::path(xdg) / "stompix" / "gm-devserver";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / ".local" / "share" / "stompix" / "gm-devserver";
    }
    return {};
}

// "line L, column C" of the byte at 1-based `position` of `text` (nlohmann's count: the byte at
// which reading stopped).
std::string PlaceOf(const std::string& text, std::size_t position) {
    std::size_t line = 1;
    std::size_t column = 1;
    const std::size_t end = std::min(position > 0 ? position - 1 : 0, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The reader's own words, without its "[json.exception.parse_error.101] parse error at ...:"
// lead, which names the place in its own terms.
std::string ParseReason(const nlohmann::json::parse_error& e) {
    const std::string what = e.what();
    // The search begins at "parse error" with a space, which the bracketed tag does not contain,
    // and takes the first ": " after it. If the words are missing, the inner find yields npos, the
    // outer one finds nothing from there, and the whole text is returned.
    const std::size_t colon = what.find(": ", what.find("parse error"));
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

// Reads the optional "config.json" of the data directory into `settings`.
bool LoadConfig(const fs::path& dataDir, TrackerSettings& settings, std::string& error) {
    const fs::path file = dataDir / "config.json";
    const std::string where = file.string() + ": ";
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // Tested before `ec`, because a missing file may be reported through `ec` as well and must not
    // count as an error: the configuration is optional.
    if (status.type() == fs::file_type::not_found) {
        return true;
    }
    if (ec || !fs::is_regular_file(status)) {
        error = where + (ec ? ec.message() : std::string("not a file"));
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A failed open shows here, as the state of `in`. An empty file gets past this test and is
    // refused by the parser below.
    if (!in || in.bad()) {
        error = where + "cannot be read";
        return false;
    }
    nlohmann::ordered_json config;
    try {
        config = nlohmann::ordered_json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        error = where + PlaceOf(text.str(), e.byte) + ": " + ParseReason(e);
        return false;
    }
    if (!config.is_object()) {
        error = where + "not a JSON object";
        return false;
    }
    // Keys are applied as they are met, so `settings` may be partly changed when a later key is
    // refused. The caller gives up on false and does not use them.
    for (auto it = config.begin(); it != config.end(); ++it) {
        const std::string& key = it.key();
        const auto& value = it.value();
        if (key == "gameSettings" || key == "settings") {
            if (!value.is_object()) {
                error = where + "\"" + key + "\" must be an object";
                return false;
            }
            (key == "gameSettings" ? settings.gameSettings : settings.remoteSettings) = value;
        } else if (key == "qualitySetting") {
            if (value.is_null()) {
                settings.qualitySetting.reset();
            } else if (value.is_number_integer() && value.get<long long>() >= 1 &&
                       value.get<long long>() <= 10) {
                settings.qualitySetting = value.get<int>();
            } else {
                error = where + "\"qualitySetting\" must be 1 to 10 or null";
                return false;
            }
        } else if (key == "abTestId") {
            if (!value.is_number_integer() || value.get<long long>() < INT32_MIN ||
                value.get<long long>() > INT32_MAX) {
                error = where + "\"abTestId\" must be a 32-bit integer";
                return false;
            }
            settings.abTestId = value.get<int>();
        } else if (key == "abTestGroupCount") {
            if (!value.is_number_integer() || value.get<long long>() < 1 || value.get<long long>() > 1000) {
                error = where + "\"abTestGroupCount\" must be 1 to 1000";
                return false;
            }
            settings.abTestGroupCount = value.get<int>();
        } else {
            // A misspelled key ends the start with a message, where ignoring it would leave a
            // setting silently at its default.
            error = where + "unknown key \"" + key + "\"";
            return false;
        }
    }
    return true;
}

// Looks for the file before opening it, so that a directory without records gets a message of its
// own. Errors go to `err`, which keeps `out` to the dumped lines.
int Dump(const fs::path& dataDir, std::ostream& out, std::ostream& err) {
    const fs::path file = dataDir / "records.sqlite";
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        err << "gm-devserver: no records in " << dataDir.string() << "\n";
        return 1;
    }
    std::string error;
    const std::unique_ptr<RecordStore> store = RecordStore::Open(file, true, error);
    if (!store) {
        err << "gm-devserver: " << error << "\n";
        return 1;
    }
    for (const std::string& line : DumpLines(*store)) {
        out << line << "\n";
    }
    out.flush();
    return 0;
}

} // namespace

// Blocks the calling thread while the server runs; another thread has to raise `stop`.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   StopSignal& stop) {
    CLI::App app{"The local game-management backend for development and tests.", "gm-devserver"};
    // A switch takes no value of its own ("--http=3"); numbers are plain decimal digits.
    app.option_defaults()->disable_flag_override();
    bool http = false;
    // -1 stands for "not given", since 0 is a valid value that asks for a free port.
    int port = -1;
    std::string bind = "127.0.0.1";
    std::string dataDir;
    std::vector<std::string> faultTexts;
    app.add_flag("--http", http, "Serve plain HTTP instead of HTTPS (loopback addresses only)");
    app.add_option("--port", port,
                   "Port to listen on; 0 picks a free one (default 8443, or 8080 with --http)")
        ->check(platform::cli::Decimal(0, 65535));
    app.add_option("--bind", bind, "Address to listen on: an IP address or localhost (default 127.0.0.1)");
    app.add_option("--data-dir", dataDir, "Where records, certificates and config.json live")
        ->check(platform::cli::NotEmpty());
    // Without allow_extra_args(false) a vector option takes several values in a row; with it, a
    // word after the fault text is not read as another fault.
    app.add_option(
           "--fault", faultTexts,
           "Inject a fault: ENDPOINT:KIND[:VALUE][:COUNT], ENDPOINT an endpoint name or *, KIND one of "
           "status:CODE, code:N, delay:MS, drop, malformed; COUNT requests (default: all). Repeatable.")
        ->allow_extra_args(false);
    CLI::App* dump = app.add_subcommand("dump", "Print every stored request and player of a data directory");
    std::string dumpDir;
    dump->add_option("--data-dir", dumpDir, "The data directory to read (default as for serving)")
        ->check(platform::cli::NotEmpty());
    app.require_subcommand(0, 1);

    // The two help exceptions derive from ParseError, so they are caught first; otherwise --help
    // would end as a usage error with code 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        err << "gm-devserver: " << e.what() << "\nRun gm-devserver --help for the flags.\n";
        return 2;
    }

    auto badValue = [&](const std::string& message) {
        err << "gm-devserver: " << message << "\nRun gm-devserver --help for the flags.\n";
        return 2;
    };

    if (dump->parsed()) {
        // The option may stand before or after the command, and the one after it wins: "--data-dir
        // a dump --data-dir b" reads b.
        const fs::path dir = !dumpDir.empty()   ? fs::path(dumpDir)
                             : !dataDir.empty() ? fs::path(dataDir)
                                                : DefaultDataDir();
        if (dir.empty()) {
            return badValue("no data directory: give --data-dir");
        }
        return Dump(dir, out, err);
    }

    DevServerOptions options;
    options.useTls = !http;
    options.bindAddress = bind;
    options.port = port >= 0 ? port : (http ? 8080 : 8443);
    options.dataDir = !dataDir.empty() ? fs::path(dataDir) : DefaultDataDir();
    if (options.dataDir.empty()) {
        return badValue("no data directory: give --data-dir");
    }
    std::string error;
    // Start makes the same check again. Making it here as well lets a bad address end as a usage
    // error, with code 2, before the server touches the disk.
    if (!DevServer::CheckBindAddress(options.bindAddress, options.useTls, error)) {
        return badValue(error);
    }
    for (const std::string& text : faultTexts) {
        const std::optional<Fault> fault = Fault::Parse(text, error);
        if (!fault) {
            return badValue(error);
        }
        options.faults.push_back(*fault);
    }
    if (!LoadConfig(options.dataDir, options.settings, error)) {
        err << "gm-devserver: " << error << "\n";
        return 1;
    }
    // Declared before `server` and so destroyed after it: the log callback refers to this mutex
    // until the serving threads have ended.
    std::mutex outMutex;
    options.requestLog = [&out, &outMutex](const std::string& line) {
        std::lock_guard lock(outMutex);
        out << line << std::endl;
    };

    DevServer server(options);
    if (!server.Start(error)) {
        err << "gm-devserver: " << error << "\n";
        return 1;
    }
    {
        // Requests can be answered as soon as Start returns. Holding the lock over the whole block
        // makes their log lines wait until the start report is complete.
        std::lock_guard lock(outMutex);
        for (const std::string& note : server.StartNotes()) {
            out << "note: " << note << "\n";
        }
        if (!DevServer::IsLoopbackAddress(options.bindAddress)) {
            out << "warning: listening on " << options.bindAddress << ", reachable from other machines\n";
        }
        out << "url: " << server.BaseUrl() << "\n";
        // Asked of the server and not taken from the options, where it may still be 0 for a free
        // port.
        out << "port: " << server.Port() << "\n";
        if (options.useTls) {
            out << "ca-file: " << server.CaFile().string() << "\n";
        }
        out << "data-dir: " << options.dataDir.string() << "\n";
        for (const Fault& fault : server.Faults()) {
            out << "fault: " << fault.ToString() << "\n";
        }
        out << "serving until SIGINT or SIGTERM" << std::endl;
    }
    stop.Wait();
    server.Stop();
    // Taken after Stop and not before it: Stop waits for the serving threads, and one that was
    // waiting for this mutex in the log callback would never finish. With those threads gone,
    // "stopped" is the last line.
    std::lock_guard lock(outMutex);
    out << "stopped" << std::endl;
    return 0;
}

} // namespace gmdev
