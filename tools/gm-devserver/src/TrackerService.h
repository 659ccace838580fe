#pragma once

#include "Endpoint.h"
#include "FaultTable.h"
#include "FormFields.h"
#include "RecordStore.h"
#include "TrackerSettings.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace gmdev {

struct CallOutcome;

// The protocol itself, without the HTTP around it: checks the fields of each call, stores what
// an accepted call carries and builds the answer. Every request, accepted or not, is logged in
// the store. Safe to use from several threads.
//
// "ServerReturnCode" values of its answers: 0 accepted; 1 bad request (broken form, missing or
// invalid field); 2 unknown endpoint; 3 unknown player; 4 method not allowed; 5 body too large;
// 6 unsupported content type; -1 the server could not store the request (HTTP 500), so a client
// keeps and resends what it sent.
class TrackerService {
public:
    enum ReturnCode : int {
        Accepted = 0,
        BadRequest = 1,
        UnknownEndpoint = 2,
        UnknownPlayer = 3,
        MethodNotAllowed = 4,
        BodyTooLarge = 5,
        UnsupportedContentType = 6,
        StoreFailure = -1,
    };

    // The answer to one request.
    struct Reply {
        int status = 200;                    // HTTP status
        std::string body;                    // JSON text (or the malformed text of a fault)
        std::optional<int> serverReturnCode; // the code in the body, when it has one
        bool drop = false;                   // close the connection instead of answering
        std::string summary;                 // one line for the console: id, endpoint, outcome
    };

    // `clock` gives the server time in milliseconds since 1970-01-01 UTC (used for "serverTime"
    // and every stored time stamp).
    TrackerService(RecordStore& store, std::function<std::int64_t()> clock, TrackerSettings settings);

    // Handles one well-formed POST to `endpoint` under the faults of `plan`: a refusing plan
    // (drop, code, malformed) logs the request and answers as the fault says without processing
    // it; otherwise the call is processed and its answer carries the plan's status, if any.
    Reply Handle(Endpoint endpoint, const std::string& path, const FormFields& fields,
                 const FaultTable::Plan& plan);

    // Logs a request that never reached an endpoint (unknown path, wrong method, unreadable
    // body) and builds its error answer with `status` and `code`.
    Reply Reject(const std::string& method, const std::string& path, const std::string& endpointName,
                 const FormFields& fields, int status, int code, const std::string& error);

    TrackerSettings Settings() const;
    void SetSettings(TrackerSettings settings);

private:
    // Checks the fields every call carries, then hands the call to its endpoint's handler.
    CallOutcome Process(RecordStore::Writer& writer, std::int64_t requestId, Endpoint endpoint,
                        const FormFields& fields);

    RecordStore& _store;
    std::function<std::int64_t()> _clock;
    mutable std::mutex _settingsMutex;
    TrackerSettings _settings;
};

} // namespace gmdev
