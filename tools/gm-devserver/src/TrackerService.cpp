/*
 * Turns each request into a logged row, an answer and a console line. Handle adds the row first,
 * because stored records need its id, then answers as the fault plan says or lets Process check
 * the common fields and pass the call to HandleCall; finishing and committing the row come last,
 * on the same writer. Reject logs a request whose error is already known and skips Process. The
 * settings are shared between threads under a mutex, so a call works on its own copy.
 */
#include "TrackerService.h"

#include "FieldReader.h"
#include "TrackerCalls.h"

#include <stdexcept>
#include <string_view>
#include <utility>

namespace gmdev {

namespace {

using Json = nlohmann::ordered_json;

// What answers a truncated body: the start of a plausible envelope that no JSON reader accepts.
constexpr std::string_view MalformedBody = R"({"ServerReturnCode":0,"playerId":)";

// Masks a copy, so the row gets the placeholder while the handler still reads the real value. The
// loop goes on after a match, so a repeated key is masked each time.
RecordStore::Fields MaskSecret(const FormFields& fields) {
    RecordStore::Fields masked = fields.Fields();
    for (auto& [name, value] : masked) {
        if (name == "secretKey") {
            // The game's secret key is never written down; its length is enough to spot a
            // missing or truncated key.
            value = "(hidden, " + std::to_string(value.size()) + " bytes)";
        }
    }
    return masked;
}

std::string Envelope(int code, const std::string& error) {
    Json body{{"ServerReturnCode", code}};
    if (!error.empty()) {
        body["error"] = error;
    }
    // Error texts can carry bytes that are not UTF-8; with `replace`, dump writes U+FFFD for them,
    // where the default handler would throw.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Summary(std::int64_t id, const std::string& name, const TrackerService::Reply& reply,
                    const std::string& fault, const std::string& error) {
    std::string line =
        "#" + std::to_string(id) + " " + (name.empty() ? std::string("(no endpoint)") : name) + " -> ";
    line += reply.drop ? std::string("connection dropped") : "HTTP " + std::to_string(reply.status);
    if (reply.serverReturnCode) {
        line += ", ServerReturnCode " + std::to_string(*reply.serverReturnCode);
    }
    if (!fault.empty()) {
        line += " [fault " + fault + "]";
    }
    if (!error.empty()) {
        line += ": " + error;
    }
    return line;
}

} // namespace

TrackerService::TrackerService(RecordStore& store, std::function<std::int64_t()> clock,
                               TrackerSettings settings)
    : _store(store), _clock(std::move(clock)), _settings(std::move(settings)) {}

TrackerSettings TrackerService::Settings() const {
    std::lock_guard lock(_settingsMutex);
    return _settings;
}

void TrackerService::SetSettings(TrackerSettings settings) {
    std::lock_guard lock(_settingsMutex);
    _settings = std::move(settings);
}

TrackerService::Reply TrackerService::Handle(Endpoint endpoint, const std::string& path,
                                             const FormFields& fields, const FaultTable::Plan& plan) {
    const std::string name(EndpointName(endpoint));
    RecordStore::RequestRow row;
    row.receivedAtMs = _clock();
    row.method = "POST";
    row.path = path;
    row.endpoint = name;
    row.fields = MaskSecret(fields);
    row.fault = plan.description;

    Reply reply;
    std::string error;
    std::int64_t id = 0;
    try {
        RecordStore::Writer writer = _store.Write();
        id = writer.AddRequest(row);
        if (plan.Refuses()) {
            error = "refused by fault";
            if (plan.drop) {
                reply.drop = true;
                reply.status = 0;
            } else if (plan.serverReturnCode) {
                reply.serverReturnCode = *plan.serverReturnCode;
                reply.body = Envelope(*plan.serverReturnCode, "");
            } else {
                // serverReturnCode stays unset here, so the row and the summary show no code
                // although the cut-off text contains one.
                reply.body = std::string(MalformedBody);
            }
        } else {
            const CallOutcome outcome = Process(writer, id, endpoint, fields);
            // The envelope comes first, as a backend writes it.
            Json ordered{{"ServerReturnCode", outcome.code}};
            // Copying key by key keeps the handler's order. A body key named "ServerReturnCode"
            // would replace the value but stay in first place.
            for (auto it = outcome.body.begin(); it != outcome.body.end(); ++it) {
                ordered[it.key()] = it.value();
            }
            if (!outcome.error.empty()) {
                ordered["error"] = outcome.error;
            }
            reply.status = outcome.status;
            reply.serverReturnCode = outcome.code;
            reply.body = ordered.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            error = outcome.error;
        }
        // Comes after both branches, so the plan's status also replaces a 400 from Process, while
        // code and body stay as they were. A dropped connection keeps 0.
        if (plan.status && !reply.drop) {
            reply.status = *plan.status;
        }
        writer.FinishRequest(id, reply.status, reply.serverReturnCode, error);
        writer.Commit();
    } catch (const std::exception& e) {
        error = std::string("could not store the request: ") + e.what();
        // A fresh Reply discards a half-built answer and the drop flag: a request meant to be
        // dropped gets the 500 if logging it throws. The plan's status is not applied here.
        reply = Reply{};
        reply.status = 500;
        reply.serverReturnCode = StoreFailure;
        reply.body = Envelope(StoreFailure, error);
    }
    reply.summary = Summary(id, name, reply, plan.description, error);
    return reply;
}

TrackerService::Reply TrackerService::Reject(const std::string& method, const std::string& path,
                                             const std::string& endpointName, const FormFields& fields,
                                             int status, int code, const std::string& error) {
    RecordStore::RequestRow row;
    row.receivedAtMs = _clock();
    row.method = method;
    row.path = path;
    row.endpoint = endpointName;
    row.fields = MaskSecret(fields);
    // The outcome is known up front, so the row is complete when added and needs no FinishRequest.
    row.status = status;
    row.serverReturnCode = code;
    row.error = error;
    Reply reply;
    reply.status = status;
    reply.serverReturnCode = code;
    reply.body = Envelope(code, error);
    std::int64_t id = 0;
    try {
        RecordStore::Writer writer = _store.Write();
        id = writer.AddRequest(row);
        writer.Commit();
    } catch (const std::exception&) {
        // The answer is an error already; failing to log it changes nothing for the client.
    }
    // The condition groups as (no endpoint or not POST): a GET to a known endpoint shows as method
    // and path, a refused POST as the endpoint name.
    reply.summary = Summary(id, endpointName.empty() || method != "POST" ? method + " " + path : endpointName,
                            reply, "", error);
    return reply;
}

CallOutcome TrackerService::Process(RecordStore::Writer& writer, std::int64_t requestId, Endpoint endpoint,
                                    const FormFields& fields) {
    FieldReader read(fields);
    read.Number("clientApiVersion");
    read.Text("secretKey", false);
    const int gameId = read.Int32("gameId");
    // The reads note their problems in `read`, so one check covers all three fields, and gameId is
    // not used before it passes.
    if (!read.Ok()) {
        CallOutcome refused;
        refused.status = 400;
        refused.code = BadRequest;
        refused.error = read.Error();
        return refused;
    }
    // This local copy outlives the reference CallInput holds to it, as HandleCall returns first.
    // The clock is read again below, so `now` can differ from the row's receivedAtMs.
    const TrackerSettings settings = Settings();
    return HandleCall({writer, requestId, endpoint, fields, gameId, settings, _clock()});
}

} // namespace gmdev
