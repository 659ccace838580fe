/*
 * Answers one tracker call: HandleCall looks up the handler by the endpoint's value and passes it
 * a Call, which carries the input, the field reader, the player and the answer being built. A
 * handler reads its fields first, tests the reader's state once for the whole group, and only then
 * writes through the request's writer, so a refusal comes before the handler's own first write.
 * Calls about a player go through RequirePlayer, and `player` may be used only after the reader
 * has been found in order. No handler commits the writer; that is left to the caller.
 */
#include "TrackerCalls.h"

#include "FieldReader.h"
#include "TrackerService.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace gmdev {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view CommonFields[] = {"clientApiVersion", "secretKey", "gameId"};

// The call's own fields: everything but the common ones and "playerId".
RecordStore::Fields OwnFields(const FormFields& fields) {
    // Pairs are copied in the order they arrived, with their decoded text unchanged.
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
    // With exceptions turned off, unreadable text gives a discarded value, which is not an object,
    // so the result is an empty object rather than an error.
    const Json data = Json::parse(conversionData, nullptr, false);
    if (!data.is_object()) {
        return out;
    }
    auto text = [&](const char* key) -> std::optional<std::string> {
        const auto it = data.find(key);
        if (it != data.end() && it->is_string()) {
            return it->get<std::string>();
        }
        return std::nullopt;
    };
    // A media source wins over the status: {"af_status":"Organic"} alone gives refSource
    // "Organic", but with "media_source":"x" beside it the result is "x". With neither, refSource
    // is left out.
    if (auto source = text("media_source")) {
        out["refSource"] = *source;
    } else if (text("af_status") == std::optional<std::string>("Organic")) {
        out["refSource"] = "Organic";
    }
    if (auto campaign = text("campaign")) {
        out["refCampaign"] = *campaign;
    }
    // The "af_" key is preferred whenever it holds a string, even an empty one; the other key
    // counts only when it is missing or of another type.
    if (auto adGroup = text("af_adset") ? text("af_adset") : text("adset")) {
        out["refAdGroup"] = *adGroup;
    }
    if (auto creative = text("af_ad") ? text("af_ad") : text("adgroup")) {
        out["refCreative"] = *creative;
    }
    return out;
}

// Reads a whole number within min and max, or none when the key is missing, the type is wrong or
// the range is left. A value written as 3.0 is a floating-point number in JSON terms here and is
// refused. The result is cast to int, so callers must pass limits that fit one.
std::optional<int> JsonInt(const Json& object, const char* key, std::int64_t min, std::int64_t max) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    // Values above the signed 64-bit range are clamped before the cast; otherwise
    // 18446744073709551615 would turn into -1 and could pass a range check that it should fail.
    // Clamped, it exceeds the int limits the callers give.
    const std::int64_t value = it->is_number_unsigned()
                                   ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                         it->get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()))
                                   : it->get<std::int64_t>();
    if (value < min || value > max) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<std::string> JsonText(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

std::string JsonTextOf(const Json& value) {
    // The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
    // throw. The indent of -1 gives compact text on one line.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// One call on its way through its handler: the fields read so far, the player it names and the
// answer being built.
struct Call {
    // Keeps a reference to the input, so the CallInput must outlive the Call.
    explicit Call(const CallInput& in) : in(in), read(in.fields) {}

    CallOutcome Fail(int status, int code, std::string error) {
        outcome.status = status;
        outcome.code = code;
        outcome.error = std::move(error);
        return outcome;
    }
    CallOutcome BadRequest() { return Fail(400, TrackerService::BadRequest, read.Error()); }
    // The reason the fields were refused: an unknown player, or any other problem.
    CallOutcome Refused() {
        // The unknown-player code wins even if a later field is bad too, because the flag stays
        // set while the handler goes on reading.
        return unknownPlayer ? Fail(400, TrackerService::UnknownPlayer, read.Error()) : BadRequest();
    }

    // The calls that carry "playerId" need a player this server created for the same game.
    void RequirePlayer() {
        const std::int64_t playerId = read.Integer("playerId", 1, std::numeric_limits<std::int64_t>::max());
        if (!read.Ok()) {
            return;
        }
        player = in.writer.FindPlayer(playerId);
        // A player of another game is treated like one that does not exist. The reset keeps that
        // row from being used by the handler, and the flag selects the answer code in Refused.
        if (!player || player->gameId != in.gameId) {
            player.reset();
            unknownPlayer = true;
            read.Fail("unknown player " + std::to_string(playerId) + " for game " +
                      std::to_string(in.gameId));
        }
    }

    // Stores the call's own fields as an attribute report of the player.
    void AddAttribute() {
        // Dereferences `player`, so it may run only after RequirePlayer has succeeded.
        in.writer.AddAttribute(
            {in.requestId, player->playerId, std::string(EndpointName(in.endpoint)), OwnFields(in.fields)});
    }

    const CallInput& in;
    FieldReader read;
    CallOutcome outcome;
    std::optional<RecordStore::PlayerRow> player;
    bool unknownPlayer = false;
};

// Finds or creates the player for the (game id, device id) pair, refreshes its row from the
// request and answers with the settings. The row starts from the request's values, so whatever
// must survive from an earlier call has to be copied over by hand; a new PlayerRow field that is
// not sent by the client needs a line in the branch for existing players.
CallOutcome Initialize(Call& call) {
    FieldReader& read = call.read;
    const TrackerSettings& settings = call.in.settings;
    RecordStore::Writer& writer = call.in.writer;
    const std::int64_t now = call.in.now;
    RecordStore::PlayerRow row;
    row.gameId = call.in.gameId;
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
        return call.BadRequest();
    }
    if (std::optional<RecordStore::PlayerRow> existing =
            writer.FindPlayerByDevice(row.gameId, row.deviceId)) {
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
        // The insert has to come first, as the group below is worked out from the new id.
        // UpdatePlayer then stores the row again with the values set after this point.
        row.playerId = writer.InsertPlayer(row);
    }
    row.lastSeenAtMs = now;
    // A missing or empty id keeps the one already stored.
    if (advertiserId && !advertiserId->empty()) {
        row.advertiserId = *advertiserId;
    }
    // A player keeps its group for as long as the same test runs.
    if (settings.abTestId != 0 && row.abTestId != settings.abTestId) {
        row.abTestId = settings.abTestId;
        // Ids count up from 1, so players are dealt out in turn: with 3 groups, player 1 gets
        // group 0, player 3 group 2 and player 5 (5 - 1) % 3 = 1. The lower limit of 1 prevents a
        // division by zero when no group count is set.
        row.abTestGroup = static_cast<int>((row.playerId - 1) % std::max(1, settings.abTestGroupCount));
    }
    writer.UpdatePlayer(row);
    Json& body = call.outcome.body;
    body["playerId"] = row.playerId;
    // With no test configured, the answer leaves both keys out, though the player's stored test
    // and group are kept.
    if (settings.abTestId != 0) {
        body["abTestId"] = row.abTestId;
        body["abTestGroup"] = row.abTestGroup;
    }
    // Sent as a string that holds JSON text, not as a nested object, so the client has to parse it
    // a second time. "settings" below works the same way.
    body["gameSettings"] = JsonTextOf(settings.gameSettings);
    body["serverTime"] = now;
    if (settings.qualitySetting) {
        body["qualitySetting"] = *settings.qualitySetting;
    }
    body["settings"] = JsonTextOf(settings.remoteSettings);
    return call.outcome;
}

// Stores a batch of progress records, all or none: the rows are collected while the array is
// checked and written only after the last one has passed. An empty array is accepted and stores
// nothing.
CallOutcome UpdatePlayerProgress(Call& call) {
    FieldReader& read = call.read;
    call.RequirePlayer();
    const std::string text = read.Text("progress");
    if (!read.Ok()) {
        return call.Refused();
    }
    const Json records = Json::parse(text, nullptr, false);
    if (!records.is_array()) {
        read.Fail("field \"progress\" is not a JSON array");
        return call.BadRequest();
    }
    std::vector<RecordStore::ProgressRow> rows;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Json& record = records[i];
        const std::string where = "progress record " + std::to_string(i) + ": ";
        if (!record.is_object()) {
            read.Fail(where + "not an object");
            return call.BadRequest();
        }
        const std::optional<std::string> stepName = JsonText(record, "stepName");
        const std::optional<int> stepCount = JsonInt(record, "stepCount", 1, std::numeric_limits<int>::max());
        const std::optional<int> stepDuration =
            JsonInt(record, "stepDuration", 0, std::numeric_limits<int>::max());
        const std::optional<int> status = JsonInt(record, "status", 0, 1);
        // The chain reports only the first problem of a record, with its position counted from 0,
        // as in "progress record 2: ...".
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
            return call.BadRequest();
        }
        rows.push_back(
            {call.in.requestId, call.player->playerId, *stepName, *stepCount, *stepDuration, *status});
    }
    for (const auto& row : rows) {
        call.in.writer.AddProgress(row);
    }
    return call.outcome;
}

CallOutcome UpdateSession(Call& call) {
    FieldReader& read = call.read;
    call.RequirePlayer();
    RecordStore::LegacySessionRow row;
    row.requestId = call.in.requestId;
    row.duration = read.Int32("duration", 0);
    row.rewardedWatched = read.Int32("rewardedWatched", 0);
    row.interstitialWatched = read.Int32("interstitialWatched", 0);
    row.bannerWatched = read.Int32("bannerWatched", 0);
    row.estBannerRevenue = read.Int32("estBannerRevenue", 0);
    row.estInterstitialRevenue = read.Int32("estInterstitialRevenue", 0);
    row.estRewardedRevenue = read.Int32("estRewardedRevenue", 0);
    if (!read.Ok()) {
        return call.Refused();
    }
    // Filled in only here because `player` is empty when the call is refused.
    row.playerId = call.player->playerId;
    call.in.writer.AddLegacySession(row);
    return call.outcome;
}

// Stores a batch of session records with the same all-or-none order as UpdatePlayerProgress.
CallOutcome UpdateSessionData(Call& call) {
    FieldReader& read = call.read;
    call.RequirePlayer();
    const std::string text = read.Text("sessionData");
    if (!read.Ok()) {
        return call.Refused();
    }
    const Json data = Json::parse(text, nullptr, false);
    const auto list = data.is_object() ? data.find("impressionDataList") : data.end();
    // The order of the tests matters: `list` is dereferenced only once the member is known to
    // exist.
    if (!data.is_object() || list == data.end() || !list->is_array()) {
        read.Fail("field \"sessionData\" is not an object with an \"impressionDataList\" array");
        return call.BadRequest();
    }
    std::vector<RecordStore::SessionRecordRow> rows;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& record = (*list)[i];
        const std::string where = "session record " + std::to_string(i) + ": ";
        if (!record.is_object()) {
            read.Fail(where + "not an object");
            return call.BadRequest();
        }
        const std::optional<std::string> key = JsonText(record, "k");
        const std::optional<int> duration = JsonInt(record, "d", 0, std::numeric_limits<int>::max());
        const std::optional<std::string> impressions = JsonText(record, "i");
        if (!key || key->empty()) {
            read.Fail(where + "\"k\" must be a non-empty string");
        } else if (!duration) {
            read.Fail(where + "\"d\" must be a non-negative integer");
        } else if (!impressions || !Json::parse(*impressions, nullptr, false).is_object()) {
            read.Fail(where + "\"i\" must be the JSON text of an object");
        }
        if (!read.Ok()) {
            return call.BadRequest();
        }
        // The two trailing values are `resend` and `confirmed`. AddSessionRecord works out the
        // resend mark, and ConfirmKey sets the confirmation later.
        rows.push_back(
            {call.in.requestId, call.player->playerId, *key, *duration, *impressions, false, false});
    }
    for (const auto& row : rows) {
        call.in.writer.AddSessionRecord(row);
    }
    return call.outcome;
}

// Confirms the comma-separated session keys. It takes no player, so keys are matched by their text
// alone.
CallOutcome UpdateSessionDataSuccess(Call& call) {
    const std::string keys = call.read.Text("keys", false);
    if (!call.read.Ok()) {
        return call.BadRequest();
    }
    std::size_t start = 0;
    while (start <= keys.size()) {
        std::size_t end = keys.find(',', start);
        if (end == std::string::npos) {
            end = keys.size();
        }
        // Empty pieces are skipped: "a,,b," confirms "a" and "b". Spaces are not trimmed and
        // remain part of the key. The result of ConfirmKey is ignored, so an unknown key does not
        // make the call fail.
        if (end > start) {
            call.in.writer.ConfirmKey(call.in.requestId, keys.substr(start, end - start));
        }
        start = end + 1;
    }
    return call.outcome;
}

// The values are read only to check them; AddAttribute stores the fields as received, including
// any this handler does not look at.
CallOutcome Payment(Call& call) {
    FieldReader& read = call.read;
    call.RequirePlayer();
    read.Flag("isSubscription");
    read.Text("receipt", false);
    // The price may be missing, but one that is present has to be a decimal number.
    if (const std::optional<std::string> price = read.OptionalText("price");
        price && !FieldReader::IsDecimal(*price)) {
        read.Fail("field \"price\" is not a decimal number: \"" + *price + "\"");
    }
    read.Flag("userInitiated");
    if (!read.Ok()) {
        return call.Refused();
    }
    call.AddAttribute();
    return call.outcome;
}

CallOutcome UpdatePlayerAbTestAttributes(Call& call) {
    call.RequirePlayer();
    const int abTestId = call.read.Int32("abTestId");
    const int abTestGroup = call.read.Int32("abTestGroup");
    if (!call.read.Ok()) {
        return call.Refused();
    }
    call.AddAttribute();
    // The client's choice replaces the stored test and group. If the server's settings name a
    // different test, the next Initialize assigns the player anew.
    call.player->abTestId = abTestId;
    call.player->abTestGroup = abTestGroup;
    call.in.writer.UpdatePlayer(*call.player);
    return call.outcome;
}

// A call that sets one text field of the player record.
CallOutcome SetPlayerText(Call& call, std::string_view field, std::string RecordStore::PlayerRow::*member) {
    call.RequirePlayer();
    const std::string value = call.read.Text(field, false);
    if (!call.read.Ok()) {
        return call.Refused();
    }
    // The report keeps a history of the values sent, while the player row holds just the latest.
    // The row was loaded whole by RequirePlayer, so the update passes its other fields on
    // unchanged.
    call.AddAttribute();
    (*call.player).*member = value;
    call.in.writer.UpdatePlayer(*call.player);
    return call.outcome;
}

CallOutcome UpdatePlayerAdvertiserId(Call& call) {
    return SetPlayerText(call, "advertiserId", &RecordStore::PlayerRow::advertiserId);
}

CallOutcome UpdatePlayerAppsFlyerAttributes(Call& call) {
    call.RequirePlayer();
    const std::string conversionData = call.read.Text("conversionData", false);
    if (!call.read.Ok()) {
        return call.Refused();
    }
    call.AddAttribute();
    // Conversion data that is not a JSON object is still stored and accepted; the answer's body is
    // then an empty object.
    call.outcome.body = ReferralValues(conversionData);
    return call.outcome;
}

CallOutcome UpdatePlayerPushAttributes(Call& call) {
    return SetPlayerText(call, "pushToken", &RecordStore::PlayerRow::pushToken);
}

// Reports belong to a game and a device model, not to a player, so no "playerId" is required and a
// failure is a plain bad request.
CallOutcome Performance(Call& call) {
    FieldReader& read = call.read;
    RecordStore::PerformanceRow row;
    row.requestId = call.in.requestId;
    row.gameId = call.in.gameId;
    row.deviceModel = read.Text("deviceModel");
    row.deviceOs = read.Text("deviceOs");
    row.qualitySetting = read.Int32("qualitySetting", 1, 10);
    row.initialFps = read.Int32("initialFps");
    row.finalFps = read.Int32("finalFps");
    if (!read.Ok()) {
        return call.BadRequest();
    }
    call.in.writer.AddPerformance(row);
    return call.outcome;
}

// The call itself uses only `handle`; `endpoint` is there so that the table's order can be checked
// at compile time.
struct EndpointHandler {
    Endpoint endpoint;
    CallOutcome (*handle)(Call&);
};

// Indexed by the endpoint's value.
constexpr EndpointHandler Handlers[] = {
    {Endpoint::Initialize, Initialize},
    {Endpoint::UpdatePlayerProgress, UpdatePlayerProgress},
    {Endpoint::UpdateSession, UpdateSession},
    {Endpoint::UpdateSessionData, UpdateSessionData},
    {Endpoint::UpdateSessionDataSuccess, UpdateSessionDataSuccess},
    {Endpoint::Payment, Payment},
    {Endpoint::UpdatePlayerAbTestAttributes, UpdatePlayerAbTestAttributes},
    {Endpoint::UpdatePlayerAdvertiserId, UpdatePlayerAdvertiserId},
    {Endpoint::UpdatePlayerAppsFlyerAttributes, UpdatePlayerAppsFlyerAttributes},
    {Endpoint::UpdatePlayerPushAttributes, UpdatePlayerPushAttributes},
    {Endpoint::Performance, Performance},
};

// Comparing the sizes first keeps the loop within both arrays. An endpoint added to AllEndpoints
// without a handler at the same position stops the build, which matters because HandleCall indexes
// the table without comparing endpoints.
constexpr bool EveryEndpointInOrder() {
    if (std::size(Handlers) != AllEndpoints.size()) {
        return false;
    }
    for (std::size_t i = 0; i < AllEndpoints.size(); ++i) {
        if (Handlers[i].endpoint != AllEndpoints[i]) {
            return false;
        }
    }
    return true;
}
static_assert(EveryEndpointInOrder(), "one handler per endpoint, in the order of the enumeration");

} // namespace

CallOutcome HandleCall(const CallInput& input) {
    Call call(input);
    const auto index = static_cast<std::size_t>(input.endpoint);
    // Catches a value with no entry in the table, which would otherwise read past its end.
    if (index >= std::size(Handlers)) {
        return call.Fail(404, TrackerService::UnknownEndpoint, "unknown endpoint");
    }
    return Handlers[index].handle(call);
}

} // namespace gmdev
