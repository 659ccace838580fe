#pragma once

#include "Endpoint.h"

#include <optional>
#include <string>
#include <string_view>

namespace gmdev {

// One injected fault: what the server does wrong, on which endpoint, for how many requests.
// Written on the command line as ENDPOINT:KIND[:VALUE][:COUNT], for example
// "initialize:status:503:2", "updatePlayerProgress:drop", "*:delay:1500".
struct Fault {
    enum class Kind {
        Status,           // "status:CODE": answer with HTTP status CODE (200-599); the request is
                          // still processed and stored and the usual body is sent.
        ServerReturnCode, // "code:N": the request is refused unprocessed; the body is
                          // {"ServerReturnCode": N}.
        Delay,            // "delay:MS": the request is processed, then the answer waits MS
                          // milliseconds (0 to 600000).
        Drop,             // "drop": the request is read and logged, not processed, and the
                          // connection is closed without any answer.
        Malformed,        // "malformed": the request is refused unprocessed; the body is a
                          // truncated JSON text that no JSON reader accepts.
    };

    // The endpoint it applies to; none ("*") for every endpoint. A fault set for one endpoint
    // takes precedence over a "*" fault of the same kind.
    std::optional<Endpoint> endpoint;
    Kind kind = Kind::Status;
    // The status code, the "ServerReturnCode" or the delay in milliseconds; 0 for the kinds
    // without a value.
    int value = 0;
    // How many more requests it applies to; none for every request until it is cleared.
    std::optional<int> remaining;

    // Reads ENDPOINT:KIND[:VALUE][:COUNT]. ENDPOINT is one of the eleven endpoint names or "*";
    // KIND is "status", "code", "delay", "drop" or "malformed"; VALUE is required by status, code
    // and delay and absent for drop and malformed; COUNT is a positive integer. Returns none and
    // sets `error` to a one-line reason for anything else.
    static std::optional<Fault> Parse(std::string_view text, std::string& error);

    // The command-line form, with the remaining count when there is one.
    std::string ToString() const;

    // The kind's command-line word ("status", "code", "delay", "drop", "malformed").
    static std::string_view KindName(Kind kind);
};

} // namespace gmdev
