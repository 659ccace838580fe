/*
 * Turns one decoded form post into a log row, the records it produces and a JSON answer. Handle()
 * logs the request first, then either answers as the fault plan dictates or lets Process() check
 * the fields and write records, all through one Writer that is committed last. Reject() logs and
 * answers a request whose refusal the caller has already decided. Process() reads through a
 * FieldReader that keeps the first problem, so a branch can read several fields and test once
 * before it writes. The settings are shared between threads and copied out under their own mutex.
 */
#include "TrackerService.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace gmdev {

namespace {

using Json = nlohmann::ordered_json;

// What answers a truncated body: the start of a plausible envelope that no JSON reader accepts.
constexpr std::string_view MalformedBody = R"({"ServerReturnCode":0,"playerId":)";

// OwnFields() leaves these out of the stored attribute rows and adds "playerId" to the list
// itself.
constexpr std::string_view CommonFields[] = {"clientApiVersion", "secretKey", "gameId"};

// Takes the whole text or nothing. from_chars stops at the first character it cannot use, so the
// ptr check turns down "12ab"; it skips neither blanks nor a plus sign, so " 5" and "+5" give none
// as well. A value beyond 64 bits fails through ec.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Accepts whatever from_chars reads as a double, exponents included, so "1e3" passes here while
// IsDecimal() refuses it. The finite check is needed because from_chars also reads "inf" and
// "nan".
bool IsNumber(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc{} && ptr == end && std::isfinite(value);
}

// Invariant-culture decimal: optional minus, digits, optionally a point and more digits.
bool IsDecimal(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    const std::size_t intStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
    }
    // At least one digit must come before the point, so "-" and ".5" stop here.
    if (i == intStart) {
        return false;
    }
    if (i == text.size()) {
        return true;
    }
    if (text[i] != '.') {
        return false;
    }
    // For "12.50" the point is at 2, fracStart becomes 3 and i ends at 5, the size, so the text
    // passes. For "5." both i and fracStart are 2, and the missing fraction digits refuse it.
    const std::size_t fracStart = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
    }
    return i == text.size() && i > fracStart;
}

// Reads typed fields and keeps the first problem it meets as a one-line reason.
class FieldReader {
public:
    // Only a reference is kept, so the form must outlive the reader.
    explicit FieldReader(const FormFields& fields) : _fields(fields) {}

    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }
    // Later problems are dropped, so the reason reported depends on the order in which a handler
    // reads its fields.
    void Fail(std::string message) {
        if (_error.empty()) {
            _error = std::move(message);
        }
    }

    // A failure does not stop the caller: it gets an empty string back, reads on and tests Ok()
    // once at the end.
    std::string Text(std::string_view name, bool allowEmpty = true) {
        const std::string* value = _fields.Find(name);
        if (value == nullptr) {
            Fail("missing field \"" + std::string(name) + "\"");
            return {};
        }
        if (!allowEmpty && value->empty()) {
            Fail("field \"" + std::string(name) + "\" is empty");
        }
        return *value;
    }

    // Absence is no failure here. None means the field was not sent, which callers can tell apart
    // from a field sent empty.
    std::optional<std::string> OptionalText(std::string_view name) {
        const std::string* value = _fields.Find(name);
        return value ? std::optional<std::string>(*value) : std::nullopt;
    }

    // Both bounds are inclusive. A failure returns 0, which can also be a valid value, so callers
    // must test Ok() before they use the number.
    std::int64_t Integer(std::string_view name, std::int64_t min, std::int64_t max) {
        const std::string* value = _fields.Find(name);
        if (value == nullptr) {
            Fail("missing field \"" + std::string(name) + "\"");
            return 0;
        }
        const std::optional<std::int64_t> number = ParseInteger(*value);
        if (!number) {
            Fail("field \"" + std::string(name) + "\" is not an integer: \"" + *value + "\"");
            return 0;
        }
        if (*number < min || *number > max) {
            Fail("field \"" + std::string(name) + "\" is out of range (" + std::to_string(min) + " to " +
                 std::to_string(max) + "): " + *value);
            return 0;
        }
        return *number;
    }

    // The cast loses nothing as long as the given bounds lie within int, as the defaults do.
    int Int32(std::string_view name, std::int64_t min = std::numeric_limits<int>::min(),
              std::int64_t max = std::numeric_limits<int>::max()) {
        return static_cast<int>(Integer(name, min, max));
    }

    // A boolean sent as 1 or 0.
    bool Flag(std::string_view name) { return Integer(name, 0, 1) == 1; }

    // Returns the text as sent, not the parsed double, so a version number keeps its exact
    // spelling. The format is checked only while no earlier problem stands.
    std::string Number(std::string_view name) {
        std::string value = Text(name);
        if (Ok() && !IsNumber(value)) {
            Fail("field \"" + std::string(name) + "\" is not a number: \"" + value + "\"");
        }
        return value;
    }

private:
    const FormFields& _fields;
    std::string _error;
};

// Works on a copy, so Process() still finds the real value when it checks that the key is not
// empty. A 32-byte key is logged as "(hidden, 32 bytes)".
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

// The call's own fields: everything but the common ones and "playerId".
RecordStore::Fields OwnFields(const FormFields& fields) {
    RecordStore::Fields own;
    for (const auto& [name, value] : fields.Fields()) {
        bool common = name == "playerId";
        for (std::string_view c : CommonFields) {
            common = common || name == c;
        }
        if (!common) {
            own.emplace_back(name, value);
        }
    }
    return own;
}

// Referral values derived from attribution conversion data, as an attribution backend would
// return them: the media source ("Organic" for organic installs), campaign, ad set and ad.
Json ReferralValues(const std::string& conversionData) {
    Json out = Json::object();
    // With exceptions turned off, parse() returns a discarded value for malformed text. That value
    // is not an object, so bad data ends as an empty result instead of a throw.
    const Json data = Json::parse(conversionData, nullptr, false);
    if (!data.is_object()) {
        return out;
    }
    // A key counts only when it holds a string; null or a number is treated as absent.
    auto text = [&](const char* key) -> std::optional<std::string> {
        const auto it = data.find(key);
        if (it != data.end() && it->is_string()) {
            return it->get<std::string>();
        }
        return std::nullopt;
    };
    // The status is looked at only when there is no media source string, so a named source wins
    // over "Organic". With neither, refSource is left out.
    if (auto source = text("media_source")) {
        out["refSource"] = *source;
    } else if (text("af_status") == std::optional<std::string>("Organic")) {
        out["refSource"] = "Organic";
    }
    if (auto campaign = text("campaign")) {
        out["refCampaign"] = *campaign;
    }
    if (auto adGroup = text("af_adset") ? text("af_adset") : text("adset")) {
        out["refAdGroup"] = *adGroup;
    }
    // The fallback key "adgroup" feeds the creative; the ad group above falls back to "adset"
    // instead.
    if (auto creative = text("af_ad") ? text("af_ad") : text("adgroup")) {
        out["refCreative"] = *creative;
    }
    return out;
}

// Gives none for a missing key, for a value outside the inclusive bounds and for any number
// written with a fraction, so 5.0 is refused although its value is whole. The bounds must lie
// within int for the final cast to keep the value.
std::optional<int> JsonInt(const Json& object, const char* key, std::int64_t min, std::int64_t max) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    // Unsigned values above the signed maximum are clamped before the cast, which would otherwise
    // turn them negative. 18446744073709551615 becomes 9223372036854775807 instead of -1 and then
    // fails the check against max.
    const std::int64_t value = it->is_number_unsigned()
                                   ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                         it->get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()))
                                   : it->get<std::int64_t>();
    if (value < min || value > max) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// An empty string is returned as it is; callers that need real text test for that themselves.
std::optional<std::string> JsonText(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

std::string Envelope(int code, const std::string& error) {
    Json body{{"ServerReturnCode", code}};
    if (!error.empty()) {
        body["error"] = error;
    }
    // The replace handler writes U+FFFD for invalid UTF-8 where the default one throws. A throw
    // here would escape Handle(), whose catch block builds its answer with this function.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A dropped "payment" with id 7 and the fault description "drop" gives "#7 payment -> connection
// dropped [fault drop]: refused by fault". The id shows as 0 when the log row could not be added.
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

// What Process() decided. The defaults describe success, so a branch that only stores records
// returns it untouched. The body holds the endpoint's own values; Handle() puts the code before
// them and the error after them.
struct TrackerService::Outcome {
    int status = 200;
    int code = Accepted;
    std::string error;
    Json body = Json::object();
};

// The store is held by reference and must outlive the service.
TrackerService::TrackerService(RecordStore& store, std::function<std::int64_t()> clock,
                               TrackerSettings settings)
    : _store(store), _clock(std::move(clock)), _settings(std::move(settings)) {}

// Returns a copy made under the lock, so no caller holds a reference into settings that
// SetSettings() may replace.
TrackerSettings TrackerService::Settings() const {
    std::lock_guard lock(_settingsMutex);
    return _settings;
}

// A call that has already taken its copy finishes with the old settings; calls that copy them
// later see the new ones.
void TrackerService::SetSettings(TrackerSettings settings) {
    std::lock_guard lock(_settingsMutex);
    _settings = std::move(settings);
}

// The log row, the records and the final status go into one transaction, so they are stored
// together or not at all. A std::exception on the way becomes a 500 answer instead of leaving this
// method.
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
        // Blocks while another request writes, and holds the store until the end of the try block.
        // A throw before Commit() rolls back everything, the log row included.
        RecordStore::Writer writer = _store.Write();
        // The row goes in first because the records refer to its id. Its status, code and error
        // are not known yet; FinishRequest() fills them in.
        id = writer.AddRequest(row);
        // A refusing plan skips Process(), so the request is logged but produces no records. A
        // drop takes precedence over a return code, and the malformed body is what remains when
        // neither is set.
        if (plan.Refuses()) {
            error = "refused by fault";
            if (plan.drop) {
                reply.drop = true;
                reply.status = 0;
            } else if (plan.serverReturnCode) {
                reply.serverReturnCode = *plan.serverReturnCode;
                reply.body = Envelope(*plan.serverReturnCode, "");
            } else {
                // The reply's serverReturnCode stays unset, because the truncated body gives the
                // client no readable code.
                reply.body = std::string(MalformedBody);
            }
        } else {
            const Outcome outcome = Process(writer, id, endpoint, fields);
            // The envelope comes first, as a backend writes it.
            Json ordered{{"ServerReturnCode", outcome.code}};
            // ordered_json keeps insertion order, so the code inserted first stays in front; a
            // plain json object would sort its keys.
            for (auto it = outcome.body.begin(); it != outcome.body.end(); ++it) {
                ordered[it.key()] = it.value();
            }
            if (!outcome.error.empty()) {
                ordered["error"] = outcome.error;
            }
            reply.status = outcome.status;
            reply.serverReturnCode = outcome.code;
            // Error texts quote field values, which may hold invalid UTF-8. The default handler
            // would throw on them, and the transaction would be rolled back with the log row.
            reply.body = ordered.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            error = outcome.error;
        }
        // Applies to both paths. When the plan carries a status without refusing, the records are
        // still stored and only the HTTP status changes. A dropped connection keeps status 0.
        if (plan.status && !reply.drop) {
            reply.status = *plan.status;
        }
        writer.FinishRequest(id, reply.status, reply.serverReturnCode, error);
        // Refused requests are committed too, so their log row stays.
        writer.Commit();
    } catch (const std::exception& e) {
        error = std::string("could not store the request: ") + e.what();
        // The reply may be partly filled by now, so it is reset before the error answer is built.
        // The plan's status is not applied to this answer.
        reply = Reply{};
        reply.status = 500;
        reply.serverReturnCode = StoreFailure;
        reply.body = Envelope(StoreFailure, error);
    }
    reply.summary = Summary(id, name, reply, plan.description, error);
    return reply;
}

// The outcome is known up front, so the row is written complete and needs no FinishRequest(). The
// answer is built before the store is touched and goes out even when the write fails.
TrackerService::Reply TrackerService::Reject(const std::string& method, const std::string& path,
                                             const std::string& endpointName, const FormFields& fields,
                                             int status, int code, const std::string& error) {
    RecordStore::RequestRow row;
    row.receivedAtMs = _clock();
    row.method = method;
    row.path = path;
    row.endpoint = endpointName;
    row.fields = MaskSecret(fields);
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
    // A request with another method than POST is shown by method and path even if its path names
    // an endpoint; a POST is shown that way only when the endpoint name is empty.
    reply.summary = Summary(id, endpointName.empty() || method != "POST" ? method + " " + path : endpointName,
                            reply, "", error);
    return reply;
}

// Each branch checks everything it needs before its first write, so a refused request leaves no
// records although the caller commits either way. Refusals are returned as an Outcome; store
// failures are thrown through to Handle().
TrackerService::Outcome TrackerService::Process(RecordStore::Writer& writer, std::int64_t requestId,
                                                Endpoint endpoint, const FormFields& fields) {
    FieldReader read(fields);
    Outcome outcome;
    auto fail = [&](int status, int code, std::string error) {
        outcome.status = status;
        outcome.code = code;
        outcome.error = std::move(error);
        return outcome;
    };
    auto badRequest = [&]() { return fail(400, BadRequest, read.Error()); };

    // Every endpoint needs these three fields. They are read before the endpoint's own, so a
    // problem here is the one reported even if other fields are bad too.
    read.Number("clientApiVersion");
    read.Text("secretKey", false);
    const int gameId = read.Int32("gameId");
    if (!read.Ok()) {
        return badRequest();
    }
    // One copy serves the whole call, so an answer cannot mix old and new settings when
    // SetSettings() runs meanwhile.
    const TrackerSettings settings = Settings();
    const std::int64_t now = _clock();

    // The calls that carry "playerId" need a player this server created for the same game.
    std::optional<RecordStore::PlayerRow> player;
    bool unknownPlayer = false;
    // The lookup is skipped when the reader already holds a problem. Branches go on reading their
    // fields after this call, but player is empty after a failure, so they may use it only once
    // Ok() has been tested.
    auto requirePlayer = [&]() {
        const std::int64_t playerId = read.Integer("playerId", 1, std::numeric_limits<std::int64_t>::max());
        if (!read.Ok()) {
            return;
        }
        player = writer.FindPlayer(playerId);
        // A player of another game counts as unknown, so an id is valid only together with its own
        // game id.
        if (!player || player->gameId != gameId) {
            player.reset();
            unknownPlayer = true;
            read.Fail("unknown player " + std::to_string(playerId) + " for game " + std::to_string(gameId));
        }
    };
    // The unknown player was the reader's first problem, so the fields read after it cannot
    // replace its message; the flag selects the matching return code.
    auto unknownPlayerOrBad = [&]() {
        return unknownPlayer ? fail(400, UnknownPlayer, read.Error()) : badRequest();
    };
    // Dereferences player, so it may run only after requirePlayer() has succeeded. It stores the
    // field texts as sent, not the parsed values.
    auto addAttribute = [&]() {
        writer.AddAttribute(
            {requestId, player->playerId, std::string(EndpointName(endpoint)), OwnFields(fields)});
    };

    switch (endpoint) {
    case Endpoint::Initialize: {
        RecordStore::PlayerRow row;
        row.gameId = gameId;
        row.platform = read.Int32("platform");
        row.environment = read.Int32("environment");
        row.deviceId = read.Text("deviceId", false);
        // Any whole number of days: a device clock set back gives a negative age.
        row.userAge = read.Int32("userAge");
        row.lang = read.Text("lang");
        row.deviceModel = read.Text("deviceModel");
        row.deviceOs = read.Text("deviceOs");
        row.clientVersion = read.Number("clientVersion");
        const std::optional<std::string> advertiserId = read.OptionalText("advertiserId");
        if (!read.Ok()) {
            return badRequest();
        }
        // The row so far holds what this call sent. What the call does not carry is taken over
        // from the stored player, because UpdatePlayer() below is given the complete row.
        if (std::optional<RecordStore::PlayerRow> existing =
                writer.FindPlayerByDevice(gameId, row.deviceId)) {
            row.playerId = existing->playerId;
            row.advertiserId = existing->advertiserId;
            row.pushToken = existing->pushToken;
            row.abTestId = existing->abTestId;
            row.abTestGroup = existing->abTestGroup;
            row.createdAtMs = existing->createdAtMs;
            row.initializeCount = existing->initializeCount + 1;
        } else {
            row.createdAtMs = now;
            row.initializeCount = 1;
            // The insert has to come before the A/B step, which derives the group from the new id.
            // UpdatePlayer() then stores the completed row.
            row.playerId = writer.InsertPlayer(row);
        }
        row.lastSeenAtMs = now;
        // A missing or empty advertiser id leaves the stored one in place.
        if (advertiserId && !advertiserId->empty()) {
            row.advertiserId = *advertiserId;
        }
        // A player keeps its group for as long as the same test runs.
        if (settings.abTestId != 0 && row.abTestId != settings.abTestId) {
            row.abTestId = settings.abTestId;
            // Ids start at 1, so players are dealt out in turn: with 3 groups, ids 1, 2, 3 and 4
            // get groups 0, 1, 2 and 0. The max() prevents a division by zero when the group count
            // is 0.
            row.abTestGroup = static_cast<int>((row.playerId - 1) % std::max(1, settings.abTestGroupCount));
        }
        writer.UpdatePlayer(row);
        outcome.body["playerId"] = row.playerId;
        // With no test configured, an earlier assignment stays in the player row but is left out
        // of the answer.
        if (settings.abTestId != 0) {
            outcome.body["abTestId"] = row.abTestId;
            outcome.body["abTestGroup"] = row.abTestGroup;
        }
        // Sent as a string that contains JSON text, not as a nested object, so the receiver has to
        // parse it a second time. The same goes for "settings" below.
        outcome.body["gameSettings"] =
            settings.gameSettings.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        outcome.body["serverTime"] = now;
        if (settings.qualitySetting) {
            outcome.body["qualitySetting"] = *settings.qualitySetting;
        }
        outcome.body["settings"] =
            settings.remoteSettings.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return outcome;
    }
    case Endpoint::UpdatePlayerProgress: {
        requirePlayer();
        const std::string text = read.Text("progress");
        if (!read.Ok()) {
            return unknownPlayerOrBad();
        }
        const Json records = Json::parse(text, nullptr, false);
        // Malformed JSON arrives here as a discarded value, which is not an array, so it gets the
        // same reason. An empty array is accepted and stores nothing.
        if (!records.is_array()) {
            read.Fail("field \"progress\" is not a JSON array");
            return badRequest();
        }
        // Rows are collected first and written only after all records have passed, so one bad
        // record refuses the whole batch.
        std::vector<RecordStore::ProgressRow> rows;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const Json& record = records[i];
            const std::string where = "progress record " + std::to_string(i) + ": ";
            if (!record.is_object()) {
                read.Fail(where + "not an object");
                return badRequest();
            }
            const std::optional<std::string> stepName = JsonText(record, "stepName");
            const std::optional<int> stepCount =
                JsonInt(record, "stepCount", 1, std::numeric_limits<int>::max());
            const std::optional<int> stepDuration =
                JsonInt(record, "stepDuration", 0, std::numeric_limits<int>::max());
            const std::optional<int> status = JsonInt(record, "status", 0, 1);
            // The first bad value names the reason, and records count from 0: a problem in the
            // second one starts with "progress record 1: ".
            if (!stepName || stepName->empty()) {
                read.Fail(where + "\"stepName\" must be a non-empty string");
            } else if (!stepCount) {
                read.Fail(where + "\"stepCount\" must be a positive integer");
            } else if (!stepDuration) {
                read.Fail(where + "\"stepDuration\" must be a non-negative integer");
            } else if (!status) {
                read.Fail(where + "\"status\" must be 0 or 1");
            }
            if (!read.Ok()) {
                return badRequest();
            }
            rows.push_back({requestId, player->playerId, *stepName, *stepCount, *stepDuration, *status});
        }
        for (const auto& row : rows) {
            writer.AddProgress(row);
        }
        return outcome;
    }
    case Endpoint::UpdateSession: {
        requirePlayer();
        RecordStore::LegacySessionRow row;
        row.requestId = requestId;
        // The lower bound of 0 refuses negative durations, counts and revenues.
        row.duration = read.Int32("duration", 0);
        row.rewardedWatched = read.Int32("rewardedWatched", 0);
        row.interstitialWatched = read.Int32("interstitialWatched", 0);
        row.bannerWatched = read.Int32("bannerWatched", 0);
        row.estBannerRevenue = read.Int32("estBannerRevenue", 0);
        row.estInterstitialRevenue = read.Int32("estInterstitialRevenue", 0);
        row.estRewardedRevenue = read.Int32("estRewardedRevenue", 0);
        if (!read.Ok()) {
            return unknownPlayerOrBad();
        }
        // Set only here, because player is known to hold a value only after the check above.
        row.playerId = player->playerId;
        writer.AddLegacySession(row);
        return outcome;
    }
    case Endpoint::UpdateSessionData: {
        requirePlayer();
        const std::string text = read.Text("sessionData");
        if (!read.Ok()) {
            return unknownPlayerOrBad();
        }
        const Json data = Json::parse(text, nullptr, false);
        const auto list = data.is_object() ? data.find("impressionDataList") : data.end();
        // The order of the tests matters: list is compared with end() only for an object and
        // dereferenced only when the key was found.
        if (!data.is_object() || list == data.end() || !list->is_array()) {
            read.Fail("field \"sessionData\" is not an object with an \"impressionDataList\" array");
            return badRequest();
        }
        std::vector<RecordStore::SessionRecordRow> rows;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& record = (*list)[i];
            const std::string where = "session record " + std::to_string(i) + ": ";
            if (!record.is_object()) {
                read.Fail(where + "not an object");
                return badRequest();
            }
            const std::optional<std::string> key = JsonText(record, "k");
            const std::optional<int> duration = JsonInt(record, "d", 0, std::numeric_limits<int>::max());
            // The value is JSON text inside a JSON string. It is parsed below only to check that
            // it is an object, so "{}" passes, and the text is stored as received.
            const std::optional<std::string> impressions = JsonText(record, "i");
            if (!key || key->empty()) {
                read.Fail(where + "\"k\" must be a non-empty string");
            } else if (!duration) {
                read.Fail(where + "\"d\" must be a non-negative integer");
            } else if (!impressions || !Json::parse(*impressions, nullptr, false).is_object()) {
                read.Fail(where + "\"i\" must be the JSON text of an object");
            }
            if (!read.Ok()) {
                return badRequest();
            }
            // Both flags start as false: AddSessionRecord() works out the resend mark, and a later
            // ConfirmKey() sets the confirmation.
            rows.push_back({requestId, player->playerId, *key, *duration, *impressions, false, false});
        }
        for (const auto& row : rows) {
            writer.AddSessionRecord(row);
        }
        return outcome;
    }
    case Endpoint::UpdateSessionDataSuccess: {
        // This call is not asked for a "playerId"; the keys alone select the session records.
        const std::string keys = read.Text("keys", false);
        if (!read.Ok()) {
            return badRequest();
        }
        std::size_t start = 0;
        // Splits at commas and skips empty pieces. For "a,,b" the pieces start at 0, 2 and 3: "a"
        // is confirmed, the empty one is skipped, "b" is confirmed, and start becomes 5, past the
        // size of 4, which ends the loop.
        while (start <= keys.size()) {
            std::size_t end = keys.find(',', start);
            if (end == std::string::npos) {
                end = keys.size();
            }
            if (end > start) {
                // The result is ignored, so a key that matches no session record does not refuse
                // the call.
                writer.ConfirmKey(requestId, keys.substr(start, end - start));
            }
            start = end + 1;
        }
        return outcome;
    }
    case Endpoint::Payment: {
        requirePlayer();
        // The flags and the receipt are read only to check them; addAttribute() stores their
        // texts.
        read.Flag("isSubscription");
        read.Text("receipt", false);
        // The price may be left out. When sent it must be a plain decimal such as "4.99" or "10";
        // "1e3" and "4,99" are refused.
        if (const std::optional<std::string> price = read.OptionalText("price");
            price && !IsDecimal(*price)) {
            read.Fail("field \"price\" is not a decimal number: \"" + *price + "\"");
        }
        read.Flag("userInitiated");
        if (!read.Ok()) {
            return unknownPlayerOrBad();
        }
        addAttribute();
        return outcome;
    }
    case Endpoint::UpdatePlayerAbTestAttributes: {
        requirePlayer();
        const int abTestId = read.Int32("abTestId");
        const int abTestGroup = read.Int32("abTestGroup");
        if (!read.Ok()) {
            return unknownPlayerOrBad();
        }
        addAttribute();
        // A later "initialize" keeps this assignment while the configured test has the same id or
        // none is configured, and replaces it when another test runs.
        player->abTestId = abTestId;
        player->abTestGroup = abTestGroup;
        writer.UpdatePlayer(*player);
        return outcome;
    }
    case Endpoint::UpdatePlayerAdvertiserId: {
        requirePlayer();
        const std::string advertiserId = read.Text("advertiserId", false);
        if (!read.Ok()) {
            return unknownPlayerOrBad();
        }
        addAttribute();
        // The player was read in this same transaction, so writing the whole row back leaves its
        // other values as they were.
        player->advertiserId = advertiserId;
        writer.UpdatePlayer(*player);
        return outcome;
    }
    case Endpoint::UpdatePlayerAppsFlyerAttributes: {
        requirePlayer();
        const std::string conversionData = read.Text("conversionData", false);
        if (!read.Ok()) {
            return unknownPlayerOrBad();
        }
        addAttribute();
        // Conversion data that is not a JSON object is still accepted and stored; the answer then
        // carries no referral values.
        outcome.body = ReferralValues(conversionData);
        return outcome;
    }
    case Endpoint::UpdatePlayerPushAttributes: {
        requirePlayer();
        const std::string pushToken = read.Text("pushToken", false);
        if (!read.Ok()) {
            return unknownPlayerOrBad();
        }
        addAttribute();
        player->pushToken = pushToken;
        writer.UpdatePlayer(*player);
        return outcome;
    }
    case Endpoint::Performance: {
        // The report belongs to a game and a device model, so no player is looked up.
        RecordStore::PerformanceRow row;
        row.requestId = requestId;
        row.gameId = gameId;
        row.deviceModel = read.Text("deviceModel");
        row.deviceOs = read.Text("deviceOs");
        // The setting must lie between 1 and 10, while the two frame rates below accept any int.
        row.qualitySetting = read.Int32("qualitySetting", 1, 10);
        row.initialFps = read.Int32("initialFps");
        row.finalFps = read.Int32("finalFps");
        if (!read.Ok()) {
            return badRequest();
        }
        writer.AddPerformance(row);
        return outcome;
    }
    }
    // Each case above returns, so this is reached only by an endpoint value that has no case.
    return fail(404, UnknownEndpoint, "unknown endpoint");
}

} // namespace gmdev
