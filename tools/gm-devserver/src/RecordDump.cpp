/*
 * Turns the contents of a RecordStore into text lines for a person to read. DumpLines reads the
 * players, the requests and the session records through three separate store calls, so a write
 * that lands between two of them can show in the later section only. Text from clients passes
 * through JSON quoting, which keeps a value with line breaks on one output line. Two request
 * fields that hold JSON themselves are unpacked into a line per record by the Add...Lines helpers,
 * which append to the caller's list.
 */
#include "RecordDump.h"

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

namespace gmdev {

namespace {

using Json = nlohmann::json;

// Splits the milliseconds into whole seconds for the calendar part and a remainder for the
// fraction: 1500 gives "1970-01-01 00:00:01.500 UTC". A negative remainder is shown as .000, so no
// minus sign lands inside the fraction.
std::string FormatTime(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03d", static_cast<int>(ms % 1000 < 0 ? 0 : ms % 1000));
    return std::string(text) + millis + " UTC";
}

// Invalid UTF-8 is replaced with the Unicode replacement character; with the library's default
// handler dump would throw and end the whole listing.
std::string Quote(const std::string& text) {
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Keeps the JSON form of the value, so the string "2" and the number 2 look different in the
// output. An absent key gives "(missing)", while a JSON null gives "null".
std::string JsonValue(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? std::string("(missing)")
                              : it->dump(-1, ' ', false, Json::error_handler_t::replace);
}

void AddProgressLines(const std::string& text, std::vector<std::string>& lines) {
    // With exceptions turned off, unreadable text gives a discarded value, which is not an array
    // and so takes the raw text branch below.
    const Json records = Json::parse(text, nullptr, false);
    if (!records.is_array()) {
        lines.push_back("      progress = " + Quote(text) + " (not a JSON array)");
        return;
    }
    lines.push_back("      progress: " + std::to_string(records.size()) + " record(s)");
    for (const Json& record : records) {
        if (!record.is_object()) {
            lines.push_back("        " + record.dump());
            continue;
        }
        // A record {"stepName":"intro","stepCount":2,"stepDuration":30,"status":1} becomes: step
        // "intro": count 2, duration 30 s, status 1.
        lines.push_back("        step " + JsonValue(record, "stepName") + ": count " +
                        JsonValue(record, "stepCount") + ", duration " + JsonValue(record, "stepDuration") +
                        " s, status " + JsonValue(record, "status"));
    }
}

void AddSessionDataLines(const std::string& text, std::vector<std::string>& lines) {
    const Json data = Json::parse(text, nullptr, false);
    // The end iterator stands in when the text is not an object. The test below checks for it
    // before it dereferences the iterator, so the order of its conditions matters.
    const auto list = data.is_object() ? data.find("impressionDataList") : data.end();
    if (!data.is_object() || list == data.end() || !list->is_array()) {
        lines.push_back("      sessionData = " + Quote(text) + " (not a session data object)");
        return;
    }
    lines.push_back("      sessionData: " + std::to_string(list->size()) + " record(s)");
    for (const Json& record : *list) {
        if (!record.is_object()) {
            lines.push_back("        " + record.dump());
            continue;
        }
        lines.push_back("        record " + JsonValue(record, "k") + ": " + JsonValue(record, "d") +
                        " s, impressions " + JsonValue(record, "i"));
    }
}

} // namespace

std::vector<std::string> DumpLines(const RecordStore& store) {
    std::vector<std::string> lines;
    const std::vector<RecordStore::PlayerRow> players = store.Players();
    lines.push_back("players: " + std::to_string(players.size()));
    for (const auto& p : players) {
        std::string line = "  player " + std::to_string(p.playerId) + ": game " + std::to_string(p.gameId) +
                           ", device " + Quote(p.deviceId) + ", platform " + std::to_string(p.platform) +
                           ", model " + Quote(p.deviceModel) + ", os " + Quote(p.deviceOs) + ", lang " +
                           Quote(p.lang) + ", client " + p.clientVersion;
        // An id of 0 counts as no test, and the group is then left out too.
        if (p.abTestId != 0) {
            line += ", A/B test " + std::to_string(p.abTestId) + " group " + std::to_string(p.abTestGroup);
        }
        if (!p.advertiserId.empty()) {
            line += ", advertiser id " + Quote(p.advertiserId);
        }
        if (!p.pushToken.empty()) {
            line += ", push token " + Quote(p.pushToken);
        }
        line += ", initialized " + std::to_string(p.initializeCount) + " time(s), last " +
                FormatTime(p.lastSeenAtMs);
        lines.push_back(line);
    }

    const std::vector<RecordStore::RequestRow> requests = store.Requests();
    lines.push_back("requests: " + std::to_string(requests.size()));
    for (const auto& r : requests) {
        std::string line = "  #" + std::to_string(r.id) + " " + FormatTime(r.receivedAtMs) + " ";
        // The short endpoint name is used for POST requests that have one; anything else is shown
        // by method and path.
        line += r.endpoint.empty() || r.method != "POST" ? r.method + " " + r.path : r.endpoint;
        // Status 0 means that no HTTP answer was recorded, which is also the column's default in
        // the store.
        line +=
            " -> " + (r.status == 0 ? std::string("connection dropped") : "HTTP " + std::to_string(r.status));
        if (r.serverReturnCode) {
            line += ", ServerReturnCode " + std::to_string(*r.serverReturnCode);
        }
        if (!r.fault.empty()) {
            line += " [fault " + r.fault + "]";
        }
        if (!r.error.empty()) {
            line += ": " + r.error;
        }
        lines.push_back(line);
        // Fields come out in stored order, repeated names included. Unpacking depends on both the
        // name and the endpoint, so a "progress" field sent to another endpoint is printed as
        // plain quoted text.
        for (const auto& [name, value] : r.fields) {
            if (name == "progress" && r.endpoint == "updatePlayerProgress") {
                AddProgressLines(value, lines);
            } else if (name == "sessionData" && r.endpoint == "updateSessionData") {
                AddSessionDataLines(value, lines);
            } else {
                lines.push_back("      " + name + " = " + Quote(value));
            }
        }
    }

    // Whether each session record has been confirmed shows nowhere in the requests themselves.
    const std::vector<RecordStore::SessionRecordRow> records = store.SessionRecords();
    lines.push_back("session records: " + std::to_string(records.size()));
    for (const auto& record : records) {
        lines.push_back("  " + Quote(record.key) + ": player " + std::to_string(record.playerId) + ", " +
                        std::to_string(record.duration) + " s, request #" + std::to_string(record.requestId) +
                        (record.resend ? ", resend" : "") +
                        (record.confirmed ? ", confirmed" : ", not confirmed"));
    }
    return lines;
}

} // namespace gmdev
