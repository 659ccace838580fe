#pragma once

#include "Endpoint.h"
#include "Fault.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace gmdev {

// The faults in force; safe to use from several threads at once.
class FaultTable {
public:
    // What to do wrong with one request: the sum of every fault that applied to it.
    struct Plan {
        std::optional<int> status;           // HTTP status to answer with instead of the usual one
        std::optional<int> serverReturnCode; // refuse with this "ServerReturnCode"
        int delayMs = 0;                     // wait this long before answering
        bool drop = false;                   // close the connection without an answer
        bool malformed = false;              // refuse with an unreadable body
        std::string description;             // the applied faults, comma-separated, for the logs

        // True when the request must not be processed (drop, code or malformed applies).
        bool Refuses() const { return drop || malformed || serverReturnCode.has_value(); }
    };

    // Puts a fault in force. It replaces a fault of the same endpoint and kind (or the same "*"
    // and kind); a remaining count of 0 or less removes that fault instead.
    void Add(const Fault& fault);

    // Removes every fault.
    void Clear();

    // The faults in force, with their remaining counts, in the order they were added.
    std::vector<Fault> Active() const;

    // Applies the faults in force to one request to `endpoint`: for each kind, the endpoint's own
    // fault or else the "*" fault. Each fault that applies uses up one of its remaining requests
    // and is removed when none are left.
    Plan Take(Endpoint endpoint);

private:
    mutable std::mutex _mutex;
    std::vector<Fault> _faults;
};

} // namespace gmdev
