#pragma once

#include "Fault.h"
#include "TrackerSettings.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gmdev {

// How a DevServer is set up. Only `dataDir` has no usable default.
struct DevServerOptions {
    // The address to listen on: an IPv4 or IPv6 literal or "localhost" (read as 127.0.0.1).
    // Plain HTTP is only served on loopback addresses.
    std::string bindAddress = "127.0.0.1";
    // The port to listen on; 0 lets the system pick a free one (read it back with Port()).
    int port = 0;
    // HTTPS with the certificate of the data directory (true) or plain HTTP (false).
    bool useTls = true;
    // Where the records ("records.sqlite") and the certificates live; created when missing.
    std::filesystem::path dataDir;
    // The path the endpoints hang below, as in the client's base URL ".../tracker".
    std::string basePath = "/tracker";
    // What "initialize" hands out.
    TrackerSettings settings;
    // Faults in force from the start.
    std::vector<Fault> faults;
    // Bodies larger than this are refused with HTTP 413.
    std::size_t maxBodyBytes = 8 * 1024 * 1024;
    // A connection that has not sent a whole request header within this long of being accepted,
    // or of its last answer, is closed: a crowd of silent or dribbling connections cannot hold the
    // serving threads away from real requests. A request being handled (a delay fault included)
    // is never cut.
    int headerTimeoutMs = 5000;
    // The server clock in milliseconds since 1970-01-01 UTC; the system clock when empty. Sent as
    // "serverTime" and used for every stored time stamp.
    std::function<std::int64_t()> clock;
    // Called with one line per answered request (from the serving threads, one call at a time);
    // nothing is reported when empty.
    std::function<void(const std::string& line)> requestLog;
};

} // namespace gmdev
