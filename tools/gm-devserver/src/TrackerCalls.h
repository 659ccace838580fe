#pragma once

#include "Endpoint.h"
#include "FormFields.h"
#include "RecordStore.h"
#include "TrackerSettings.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace gmdev {

// One call whose common fields ("clientApiVersion", "secretKey", "gameId") have been checked.
struct CallInput {
    RecordStore::Writer& writer; // the request's open transaction
    std::int64_t requestId;      // the request row the stored records point at
    Endpoint endpoint;
    const FormFields& fields;
    int gameId;
    const TrackerSettings& settings; // as they were when the call arrived
    std::int64_t now;                // server time, milliseconds since 1970-01-01 UTC
};

// What a call comes to: its HTTP status, its "ServerReturnCode", the problem (empty when the call
// was accepted) and the answer's own fields.
struct CallOutcome {
    int status = 200;
    int code = 0;
    std::string error;
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
};

// Checks the endpoint's own fields and, when they are sound, stores what the call carries through
// `input.writer` (each endpoint has one handler). A refused call stores nothing; committing is
// the caller's.
CallOutcome HandleCall(const CallInput& input);

} // namespace gmdev
