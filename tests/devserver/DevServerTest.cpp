/*
 * Checks what the tracker endpoints accept, answer and store. A typical test starts the server,
 * calls Initialize for a player id, posts forms through PostJson, whose third argument is the HTTP
 * status to expect, and reads the stored rows back through Server(). The player id ties the calls
 * together: later records refer to it, and calls with an id that was not handed out are refused.
 * Refusal tests look at the code and also at the tables, which must stay empty. The last test
 * builds DevServer objects directly, to try options that keep it from starting.
 */
#include "DevServer.h"

#include "DevServerFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace gmdev {
namespace {

using testing::CommonFields;
using testing::DevServerTest;
using testing::InitializeForm;
using testing::PlayerForm;
using Json = nlohmann::json;

using DevServerEndpoints = DevServerTest;

// Ids belong to a pair of game and device and are given in order of first appearance: device-a in
// game 42 gets 1, device-b gets 2, device-a again gets 1, and device-a in game 77 gets 3. The
// first two players fall into test groups 0 and 1.
TEST_F(DevServerEndpoints, InitializeRegistersDevicesAndHandsOutSettings) {
    StartServer(false, [](DevServerOptions& options) { options.settings.qualitySetting = 7; });

    const Json first = PostJson("initialize", InitializeForm("device-a"));
    EXPECT_EQ(first.begin().key(), "ServerReturnCode");
    EXPECT_EQ(first["ServerReturnCode"], 0);
    EXPECT_EQ(first["playerId"], 1);
    EXPECT_EQ(first["abTestId"], 1);
    EXPECT_EQ(first["abTestGroup"], 0);
    EXPECT_EQ(first["serverTime"], ServerTimeMs);
    EXPECT_EQ(first["qualitySetting"], 7);
    // Nested payloads travel as JSON texts holding objects.
    ASSERT_TRUE(first["gameSettings"].is_string());
    // The value is a string that itself holds JSON, so it needs a second parse before its keys can
    // be read.
    const Json gameSettings = Json::parse(first["gameSettings"].get<std::string>());
    EXPECT_EQ(gameSettings["trackProgress"], true);
    EXPECT_EQ(gameSettings["liveTuneEnabled"], true);
    EXPECT_FALSE(gameSettings.contains("appStoreId")); // the client keeps its own store id
    ASSERT_TRUE(first["settings"].is_string());
    EXPECT_EQ(Json::parse(first["settings"].get<std::string>())["idfaAuthorizationInterval"], 3);

    const Json second = PostJson("initialize", InitializeForm("device-b"));
    EXPECT_EQ(second["playerId"], 2);
    EXPECT_EQ(second["abTestGroup"], 1);

    // The repeated call brings a field that the first one lacked. It is added to the existing
    // player, whose initializeCount becomes 2, as checked below.
    FormFields again = InitializeForm("device-a");
    again.Add("advertiserId", "9f1c6a52-0000-4000-8000-000000000001");
    EXPECT_EQ(PostJson("initialize", again)["playerId"], 1);
    // The same device id under another game is another player.
    EXPECT_EQ(PostJson("initialize", InitializeForm("device-a", 77))["playerId"], 3);

    // Four calls leave three rows, in the order of their ids, so index 2 is the player of game 77.
    const auto players = Server().Players();
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players[0].deviceId, "device-a");
    EXPECT_EQ(players[0].gameId, 42);
    EXPECT_EQ(players[0].platform, 2);
    EXPECT_EQ(players[0].environment, 3);
    EXPECT_EQ(players[0].userAge, 4);
    EXPECT_EQ(players[0].lang, "English");
    EXPECT_EQ(players[0].deviceModel, "Pixel 7");
    EXPECT_EQ(players[0].deviceOs, "Android OS 14 / API-34");
    EXPECT_EQ(players[0].clientVersion, "1.4");
    EXPECT_EQ(players[0].initializeCount, 2);
    EXPECT_EQ(players[0].advertiserId, "9f1c6a52-0000-4000-8000-000000000001");
    EXPECT_EQ(players[2].gameId, 77);
}

TEST_F(DevServerEndpoints, SettingsChangesApplyToTheNextInitialize) {
    StartServer();
    // This is a local copy: changes to it reach the server only when SetSettings hands the whole
    // set back, and they then apply without a restart.
    TrackerSettings settings = Server().Settings();
    // With an abTestId of 0 the answer leaves out both the id and the group instead of sending
    // zeros.
    settings.abTestId = 0;
    settings.gameSettings["minClientVersion"] = 2.5;
    settings.remoteSettings = {{"featureX", "on"}};
    Server().SetSettings(settings);

    const Json answer = PostJson("initialize", InitializeForm("device-a"));
    EXPECT_FALSE(answer.contains("abTestId"));
    EXPECT_FALSE(answer.contains("abTestGroup"));
    EXPECT_FALSE(answer.contains("qualitySetting"));
    EXPECT_EQ(Json::parse(answer["gameSettings"].get<std::string>())["minClientVersion"], 2.5);
    // Assigning remoteSettings replaces the default object, so this one key is the whole text and
    // the default interval is gone.
    EXPECT_EQ(answer["settings"], R"({"featureX":"on"})");
}

TEST_F(DevServerEndpoints, ProgressRecordsAreStoredWithTheirStepNames) {
    StartServer();
    const std::int64_t player = Initialize("device-a");
    // The adjacent raw literals join into one JSON array, so a single call carries two records.
    const std::string progress = R"([{"stepName":"GameStart","stepCount":1,"stepDuration":3,"status":1},)"
                                 R"({"stepName":"L001","stepCount":2,"stepDuration":74,"status":0}])";
    // Comparing the whole answer shows that success carries the code and no other key.
    EXPECT_EQ(PostJson("updatePlayerProgress", PlayerForm(player, {{"progress", progress}})),
              Json({{"ServerReturnCode", 0}}));

    // Rows keep the order of the array. The records themselves name no player; the id comes from
    // the form around them.
    const auto rows = Server().Progress();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].stepName, "GameStart");
    EXPECT_EQ(rows[1].stepName, "L001");
    EXPECT_EQ(rows[1].stepCount, 2);
    EXPECT_EQ(rows[1].stepDuration, 74);
    EXPECT_EQ(rows[1].status, 0);
    EXPECT_EQ(rows[1].playerId, player);
}

TEST_F(DevServerEndpoints, ProgressThatIsNotValidIsRefusedWhole) {
    StartServer();
    const std::int64_t player = Initialize("device-a");
    // In order: text that is not JSON, an object in place of the array, a good record followed by
    // a bare number, a missing and an empty stepName, a count of 0, a negative duration, a status
    // other than 0 or 1, a count given as text, and a fractional count.
    const char* cases[] = {
        "not json",
        R"({"ProgressList":[]})",
        R"([{"stepName":"L001","stepCount":1,"stepDuration":3,"status":1}, 5])",
        R"([{"stepCount":1,"stepDuration":3,"status":1}])",
        R"([{"stepName":"","stepCount":1,"stepDuration":3,"status":1}])",
        R"([{"stepName":"L001","stepCount":0,"stepDuration":3,"status":1}])",
        R"([{"stepName":"L001","stepCount":1,"stepDuration":-3,"status":1}])",
        R"([{"stepName":"L001","stepCount":1,"stepDuration":3,"status":2}])",
        R"([{"stepName":"L001","stepCount":"1","stepDuration":3,"status":1}])",
        R"([{"stepName":"L001","stepCount":1.5,"stepDuration":3,"status":1}])",
    };
    for (const char* progress : cases) {
        const Json answer =
            PostJson("updatePlayerProgress", PlayerForm(player, {{"progress", progress}}), 400);
        EXPECT_EQ(answer["ServerReturnCode"], 1) << progress;
        EXPECT_TRUE(answer["error"].is_string()) << progress;
    }
    // The third case begins with a valid record, so the empty table shows that one bad element
    // also keeps the good ones before it from being stored.
    EXPECT_TRUE(Server().Progress().empty());
}

// Follows the client's two steps: records go up under keys, then the client confirms those keys. A
// resend is neither refused nor merged with the first copy; it is stored again and marked.
TEST_F(DevServerEndpoints, SessionRecordsAreStoredResendsMarkedAndKeysConfirmed) {
    StartServer();
    const std::int64_t player = Initialize("device-a");
    // The i value is text holding a JSON object, hence the escaped quotes in the second record.
    // The d value is a duration, which the dump below prints in seconds.
    const std::string data =
        R"({"impressionDataList":[{"k":"1_1717171000","d":12,"i":"{}"},)"
        R"({"k":"1_1717171030","d":30,"i":"{\"impressionDataList\":[{\"g\":\"\",\"n\":\"NaN\",\"f\":\"\",\"c\":1,\"r\":0.0}]}"}]})";
    EXPECT_EQ(PostJson("updateSessionData", PlayerForm(player, {{"sessionData", data}}))["ServerReturnCode"],
              0);
    // The client resends pending records when it never saw the answer.
    EXPECT_EQ(PostJson("updateSessionData", PlayerForm(player, {{"sessionData", data}}))["ServerReturnCode"],
              0);

    // Confirming needs only the common fields and the keys, without a player id. The last key was
    // not uploaded before; the call succeeds all the same and that key is stored as not known.
    FormFields confirm = CommonFields();
    confirm.Add("keys", "1_1717171000,1_1717171030,1_999");
    EXPECT_EQ(PostJson("updateSessionDataSuccess", confirm)["ServerReturnCode"], 0);

    const auto records = Server().SessionRecords();
    // Two records sent twice make four rows: 0 and 1 from the first call, 2 and 3 from the resend.
    // Confirmation goes by key, so it marks both copies.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].key, "1_1717171000");
    EXPECT_EQ(records[0].duration, 12);
    EXPECT_EQ(records[0].impressionData, "{}");
    EXPECT_FALSE(records[0].resend);
    EXPECT_FALSE(records[1].resend);
    EXPECT_TRUE(records[2].resend);
    EXPECT_TRUE(records[3].resend);
    for (const auto& record : records) {
        EXPECT_TRUE(record.confirmed) << record.key;
    }
    const auto keys = Server().KeyConfirmations();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_TRUE(keys[0].known);
    EXPECT_TRUE(keys[1].known);
    EXPECT_EQ(keys[2].key, "1_999");
    EXPECT_FALSE(keys[2].known);

    std::string dump;
    for (const std::string& line : Server().DumpLines()) {
        dump += line + "\n";
    }
    EXPECT_NE(dump.find("sessionData: 2 record(s)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("record \"1_1717171000\": 12 s, impressions \"{}\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("session records: 4"), std::string::npos) << dump;
    // Request numbers start at 1 and include initialize: 1 is initialize, 2 the first upload and 3
    // the resend.
    EXPECT_NE(dump.find("\"1_1717171030\": player 1, 30 s, request #3, resend, confirmed"), std::string::npos)
        << dump;
}

TEST_F(DevServerEndpoints, SessionDataThatIsNotValidIsRefused) {
    StartServer();
    const std::int64_t player = Initialize("device-a");
    // In order: an array in place of the outer object, a missing list, a list that is an object, a
    // record without its key, a negative duration, an i text that holds an array, and an i that is
    // an object instead of text.
    const char* cases[] = {
        "[]",
        "{}",
        R"({"impressionDataList":{}})",
        R"({"impressionDataList":[{"d":1,"i":"{}"}]})",
        R"({"impressionDataList":[{"k":"1_1","d":-1,"i":"{}"}]})",
        R"({"impressionDataList":[{"k":"1_1","d":1,"i":"[]"}]})",
        R"({"impressionDataList":[{"k":"1_1","d":1,"i":{}}]})",
    };
    for (const char* data : cases) {
        EXPECT_EQ(PostJson("updateSessionData", PlayerForm(player, {{"sessionData", data}}),
                           400)["ServerReturnCode"],
                  1)
            << data;
    }
    // An empty key list is an error, whereas a list with an unknown key is accepted, as the test
    // above shows.
    FormFields confirm = CommonFields();
    confirm.Add("keys", "");
    EXPECT_EQ(PostJson("updateSessionDataSuccess", confirm, 400)["ServerReturnCode"], 1);
    EXPECT_TRUE(Server().SessionRecords().empty());
    EXPECT_TRUE(Server().KeyConfirmations().empty());
}

TEST_F(DevServerEndpoints, LegacySessionIsStored) {
    StartServer();
    const std::int64_t player = Initialize("device-a");
    // The values sent as text come back as numbers. Nonzero values that all differ make a mix-up
    // between two of the checked columns visible.
    PostJson("updateSession", PlayerForm(player, {{"duration", "95"},
                                                  {"rewardedWatched", "1"},
                                                  {"interstitialWatched", "2"},
                                                  {"bannerWatched", "3"},
                                                  {"estBannerRevenue", "0"},
                                                  {"estInterstitialRevenue", "4"},
                                                  {"estRewardedRevenue", "5"}}));
    const auto sessions = Server().LegacySessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].duration, 95);
    EXPECT_EQ(sessions[0].rewardedWatched, 1);
    EXPECT_EQ(sessions[0].interstitialWatched, 2);
    EXPECT_EQ(sessions[0].bannerWatched, 3);
    EXPECT_EQ(sessions[0].estInterstitialRevenue, 4);
    EXPECT_EQ(sessions[0].estRewardedRevenue, 5);
}

TEST_F(DevServerEndpoints, PlayerAttributesAreStoredAndKeptOnThePlayer) {
    StartServer();
    const std::int64_t player = Initialize("device-a");
    struct Case {
        const char* endpoint;
        std::vector<FormFields::Field> fields;
    };
    // The two payments show that price and currency may both be absent. The other entries cover
    // one attribute endpoint each, and all six calls go to the same player.
    const std::vector<Case> cases = {
        {"payment", {{"isSubscription", "0"}, {"receipt", "receipt-1"}, {"userInitiated", "1"}}},
        {"payment",
         {{"isSubscription", "1"},
          {"receipt", "receipt-2"},
          {"price", "4.990"},
          {"currency", "EUR"},
          {"userInitiated", "0"}}},
        {"updatePlayerAbTestAttributes", {{"abTestId", "1"}, {"abTestGroup", "5"}}},
        {"updatePlayerAdvertiserId", {{"advertiserId", "ad-id-1"}}},
        {"updatePlayerPushAttributes", {{"pushToken", "push-token-1"}}},
        {"updatePlayerAppsFlyerAttributes", {{"conversionData", R"({"af_status":"Organic"})"}}},
    };
    for (const Case& c : cases) {
        // PlayerForm supplies the common fields and the player id; the loop then appends what is
        // particular to the endpoint.
        FormFields form = PlayerForm(player, {});
        for (const auto& [name, value] : c.fields) {
            form.Add(name, value);
        }
        EXPECT_EQ(PostJson(c.endpoint, form)["ServerReturnCode"], 0) << c.endpoint;
    }

    const auto attributes = Server().Attributes();
    ASSERT_EQ(attributes.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(attributes[i].endpoint, cases[i].endpoint);
        EXPECT_EQ(attributes[i].playerId, player);
        // The row holds just the endpoint's own fields, without the common ones or the player id
        // that were sent with them. Values stay text, so the price 4.990 keeps its final zero.
        EXPECT_EQ(attributes[i].fields, RecordStore::Fields(cases[i].fields.begin(), cases[i].fields.end()));
    }
    const auto players = Server().Players();
    // Besides their own rows, these values are copied onto the player. The reported group 5
    // replaces the one assigned at initialize, so later answers have to use the stored group and
    // not assign one anew.
    EXPECT_EQ(players[0].advertiserId, "ad-id-1");
    EXPECT_EQ(players[0].pushToken, "push-token-1");
    EXPECT_EQ(players[0].abTestGroup, 5);
    // The player keeps the group it reported for the running test.
    EXPECT_EQ(PostJson("initialize", InitializeForm("device-a"))["abTestGroup"], 5);
}

TEST_F(DevServerEndpoints, AttributionAnswersWithTheReferralValuesItFinds) {
    StartServer();
    const std::int64_t player = Initialize("device-a");
    struct Case {
        const char* conversionData;
        Json expected;
    };
    // The first case shows the mapping: media_source becomes refSource, campaign refCampaign,
    // af_adset refAdGroup and af_ad refCreative. Without a media_source, the status Organic serves
    // as refSource. A campaign that is a number is skipped, and data that is not JSON still gets
    // code 0, with no referral keys.
    const Case cases[] = {
        {R"({"af_status":"Non-organic","media_source":"tiktok_int","campaign":"spring","af_adset":"set-1","af_ad":"ad-9"})",
         {{"ServerReturnCode", 0},
          {"refSource", "tiktok_int"},
          {"refCampaign", "spring"},
          {"refAdGroup", "set-1"},
          {"refCreative", "ad-9"}}},
        {R"({"af_status":"Organic","is_first_launch":true})",
         {{"ServerReturnCode", 0}, {"refSource", "Organic"}}},
        {R"({"campaign":7})", {{"ServerReturnCode", 0}}},
        {"not json at all", {{"ServerReturnCode", 0}}},
    };
    for (const Case& c : cases) {
        // The whole answer is compared, so a referral key that should be absent fails the case
        // just as a wrong value does.
        EXPECT_EQ(PostJson("updatePlayerAppsFlyerAttributes",
                           PlayerForm(player, {{"conversionData", c.conversionData}})),
                  c.expected)
            << c.conversionData;
    }
}

TEST_F(DevServerEndpoints, PerformanceReportIsStored) {
    StartServer();
    // A performance report carries the game's common fields but no player id, so no initialize
    // call is needed first.
    FormFields form = CommonFields();
    form.Add("deviceModel", "Pixel 7");
    form.Add("deviceOs", "Android OS 14");
    form.Add("qualitySetting", "8");
    // A negative initialFps is accepted and stored unchanged, so code that reads these reports
    // must be ready for -1.
    form.Add("initialFps", "-1");
    form.Add("finalFps", "57");
    EXPECT_EQ(PostJson("performance", form)["ServerReturnCode"], 0);
    const auto reports = Server().PerformanceReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].gameId, 42);
    EXPECT_EQ(reports[0].deviceModel, "Pixel 7");
    EXPECT_EQ(reports[0].qualitySetting, 8);
    EXPECT_EQ(reports[0].initialFps, -1);
    EXPECT_EQ(reports[0].finalFps, 57);
}

TEST_F(DevServerEndpoints, MissingOrInvalidFieldsAreRefusedWithTheirName) {
    StartServer();
    const std::int64_t player = Initialize("device-a");
    // Both helpers take a form and alter a single field, so a refusal can be traced to that field.
    auto without = [](FormFields form, const std::string& name) {
        std::vector<FormFields::Field> kept;
        for (const auto& field : form.Fields()) {
            if (field.first != name) {
                kept.push_back(field);
            }
        }
        return FormFields(kept);
    };
    // The value is replaced in place, because a form that carries a name twice is refused for that
    // alone. If the form lacks the name, nothing changes.
    auto with = [](FormFields form, const std::string& name, const std::string& value) {
        std::vector<FormFields::Field> fields = form.Fields();
        for (auto& field : fields) {
            if (field.first == name) {
                field.second = value;
            }
        }
        return FormFields(fields);
    };
    struct Case {
        const char* endpoint;
        FormFields form;
        // Text that the error message has to contain: the name of the offending field.
        const char* mentions;
    };
    // Numbers are read strictly: 12x has a trailing letter, 4294967296 is 2^32 and so one past the
    // largest unsigned 32-bit value, 1,4 and 4,99 use a comma, and the platform value starts with
    // a space. For secretKey, deviceId and receipt an empty value is refused too, and player id 0
    // is not valid.
    const std::vector<Case> cases = {
        {"initialize", without(InitializeForm("d"), "clientApiVersion"), "clientApiVersion"},
        {"initialize", without(InitializeForm("d"), "secretKey"), "secretKey"},
        {"initialize", with(InitializeForm("d"), "secretKey", ""), "secretKey"},
        {"initialize", with(InitializeForm("d"), "gameId", "12x"), "gameId"},
        {"initialize", with(InitializeForm("d"), "gameId", "4294967296"), "gameId"},
        {"initialize", without(InitializeForm("d"), "deviceId"), "deviceId"},
        {"initialize", with(InitializeForm("d"), "deviceId", ""), "deviceId"},
        {"initialize", with(InitializeForm("d"), "clientVersion", "1,4"), "clientVersion"},
        {"initialize", with(InitializeForm("d"), "platform", " 2"), "platform"},
        {"updatePlayerProgress", CommonFields(), "playerId"},
        {"updatePlayerProgress", PlayerForm(player, {}), "progress"},
        {"updatePlayerProgress", with(PlayerForm(player, {{"progress", "[]"}}), "playerId", "0"), "playerId"},
        {"payment", PlayerForm(player, {{"isSubscription", "2"}, {"receipt", "r"}, {"userInitiated", "1"}}),
         "isSubscription"},
        {"payment",
         PlayerForm(player,
                    {{"isSubscription", "0"}, {"receipt", "r"}, {"price", "4,99"}, {"userInitiated", "1"}}),
         "price"},
        {"payment", PlayerForm(player, {{"isSubscription", "0"}, {"receipt", ""}, {"userInitiated", "1"}}),
         "receipt"},
        {"updatePlayerPushAttributes", PlayerForm(player, {}), "pushToken"},
        {"updateSession", PlayerForm(player, {{"duration", "5"}}), "rewardedWatched"},
    };
    for (const Case& c : cases) {
        const Json answer = PostJson(c.endpoint, c.form, 400);
        EXPECT_EQ(answer["ServerReturnCode"], 1) << c.endpoint << " " << c.mentions;
        // value() falls back to an empty string if the answer has no error key, so the check fails
        // with the answer printed instead of throwing.
        EXPECT_NE(answer.value("error", "").find(c.mentions), std::string::npos) << answer.dump();
    }
    FormFields performance = CommonFields();
    for (const char* name : {"deviceModel", "deviceOs"}) {
        performance.Add(name, "x");
    }
    // Checked apart from the table because this form has no player. Its other fields are
    // acceptable, so 11 is the value at fault; the test above gets 8 accepted.
    performance.Add("qualitySetting", "11");
    performance.Add("initialFps", "30");
    performance.Add("finalFps", "30");
    EXPECT_NE(PostJson("performance", performance, 400).value("error", "").find("qualitySetting"),
              std::string::npos);
    EXPECT_TRUE(Server().Progress().empty());
    EXPECT_TRUE(Server().Attributes().empty());
    EXPECT_TRUE(Server().PerformanceReports().empty());
    // The one player is device-a from the start, so none of the refused initialize calls
    // registered a device.
    EXPECT_EQ(Server().Players().size(), 1u);
    // A device clock set back makes the age in days negative; that is no reason to refuse a player.
    EXPECT_EQ(PostJson("initialize", with(InitializeForm("d2"), "userAge", "-2"))["ServerReturnCode"], 0);
}

TEST_F(DevServerEndpoints, CallsForAPlayerThisServerNeverCreatedAreRefused) {
    StartServer();
    const std::int64_t player = Initialize("device-a");
    // Only one id has been handed out, so the next number belongs to nobody. Such calls get code
    // 3, which sets them apart from the code 1 of a malformed field.
    const Json unknown =
        PostJson("updatePlayerPushAttributes", PlayerForm(player + 1, {{"pushToken", "t"}}), 400);
    EXPECT_EQ(unknown["ServerReturnCode"], 3);
    // The player belongs to game 42, not to game 43.
    FormFields otherGame = CommonFields(43);
    otherGame.Add("playerId", std::to_string(player));
    otherGame.Add("pushToken", "t");
    EXPECT_EQ(PostJson("updatePlayerPushAttributes", otherGame, 400)["ServerReturnCode"], 3);
    EXPECT_TRUE(Server().Attributes().empty());
}

TEST_F(DevServerEndpoints, EveryRequestIsLoggedWithTheSecretKeyHidden) {
    StartServer();
    Initialize("device-a");
    PostJson("nope", CommonFields(), 404);
    // The call to the unknown path is logged as well, so two calls make two rows.
    ASSERT_EQ(Server().Requests().size(), 2u);
    const RecordStore::RequestRow first = Server().Requests()[0];
    EXPECT_EQ(first.endpoint, "initialize");
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.serverReturnCode, 0);
    EXPECT_EQ(first.fields[0], (FormFields::Field{"clientApiVersion", "1.2"}));
    // The row keeps the field's place and the length of its value but not the value itself.
    EXPECT_EQ(first.fields[1], (FormFields::Field{"secretKey", "(hidden, 15 bytes)"}));
    EXPECT_EQ(Server().Requests()[1].path, "/tracker/nope");
    EXPECT_EQ(Server().RequestCount(Endpoint::Initialize), 1u);

    // Nowhere in the record files.
    Server().Stop();
    // SQLite can hold recent pages in the -wal file, so both files are searched. If that file is
    // gone after the stop, the stream yields an empty string and the check passes.
    for (const char* name : {"records.sqlite", "records.sqlite-wal"}) {
        std::ifstream in(Dir().Path() / "data" / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("s3cret-game-key"), std::string::npos) << name;
    }
}

TEST_F(DevServerEndpoints, DumpShowsRequestsFieldsAndProgressSteps) {
    StartServer();
    const std::int64_t player = Initialize("device-a");
    PostJson("updatePlayerProgress",
             PlayerForm(player, {{"progress",
                                  R"([{"stepName":"L042","stepCount":1,"stepDuration":37,"status":1}])"}}));
    // The fault leaves the HTTP status at 200 and changes only the code in the body to 9. The dump
    // names it payment:code:9 next to the request it hit.
    Server().AddFault(Fault{Endpoint::Payment, Fault::Kind::ServerReturnCode, 9, 1});
    PostJson("payment",
             PlayerForm(player, {{"isSubscription", "0"}, {"receipt", "r"}, {"userInitiated", "1"}}));

    const std::vector<std::string> lines = Server().DumpLines();
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    EXPECT_NE(text.find("players: 1"), std::string::npos) << text;
    EXPECT_NE(text.find("player 1: game 42, device \"device-a\""), std::string::npos) << text;
    // Initialize, the progress update and the payment: a call answered by a fault is counted like
    // the others.
    EXPECT_NE(text.find("requests: 3"), std::string::npos) << text;
    EXPECT_NE(text.find("initialize -> HTTP 200, ServerReturnCode 0"), std::string::npos) << text;
    EXPECT_NE(text.find("deviceModel = \"Pixel 7\""), std::string::npos) << text;
    EXPECT_NE(text.find("step \"L042\": count 1, duration 37 s, status 1"), std::string::npos) << text;
    EXPECT_NE(text.find("payment -> HTTP 200, ServerReturnCode 9 [fault payment:code:9]: refused by fault"),
              std::string::npos)
        << text;
    // Looking for just the beginning of the key also catches a shortened print of it.
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    EXPECT_NE(text.find("session records: 0"), std::string::npos) << text;
}

TEST_F(DevServerEndpoints, RecordsSurviveARestartOnTheSameDirectory) {
    StartServer();
    Initialize("device-a");
    // Stopped before another server opens the same directory. From here on the port reads 0, yet
    // the records can still be queried.
    Server().Stop();
    EXPECT_FALSE(Server().IsRunning());
    EXPECT_EQ(Server().Port(), 0);
    EXPECT_EQ(Server().Players().size(), 1u); // still readable while stopped

    // A separate object shares no memory with the fixture's server, so what it knows about the
    // device must come from the directory.
    DevServerOptions options;
    options.dataDir = Dir().Path() / "data";
    options.useTls = false;
    DevServer again(options);
    std::string error;
    ASSERT_TRUE(again.Start(error)) << error;
    httplib::Client client("127.0.0.1", again.Port());
    const auto result = client.Post("/tracker/initialize", InitializeForm("device-a").Encode(),
                                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    // The id alone would prove little, since an empty store also begins at 1. The count of 2
    // below, one call before the restart and one after, shows that the old row was found.
    EXPECT_EQ(Json::parse(result->body)["playerId"], 1);
    EXPECT_EQ(again.Players()[0].initializeCount, 2);
}

// Uses no fixture, because the servers here are meant to fail at start. The directory is declared
// first and so outlives the servers that work in it.
TEST(DevServerStart, RefusesUnusableOptions) {
    testsupport::TempDir dir;
    struct Case {
        std::function<void(DevServerOptions&)> adjust;
        const char* mentions;
    };
    // Each entry spoils options that would otherwise work and names a part of the message to
    // expect. The second shows that plain HTTP is refused on an address beyond loopback.
    const std::vector<Case> cases = {
        {[](DevServerOptions& o) { o.bindAddress = "example.com"; }, "not an IP address"},
        {[](DevServerOptions& o) {
             o.useTls = false;
             o.bindAddress = "0.0.0.0";
         },
         "loopback"},
        {[](DevServerOptions& o) { o.port = 70000; }, "port"},
        {[](DevServerOptions& o) { o.dataDir.clear(); }, "data directory"},
        {[](DevServerOptions& o) { o.basePath = "tracker"; }, "base path"},
    };
    for (const Case& c : cases) {
        // Options are built anew in each round, so a change made by one case does not carry over
        // into the next.
        DevServerOptions options;
        options.dataDir = dir.Path() / "data";
        options.useTls = false;
        c.adjust(options);
        DevServer server(options);
        std::string error;
        EXPECT_FALSE(server.Start(error)) << c.mentions;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_FALSE(server.IsRunning());
    }

    DevServerOptions options;
    options.dataDir = dir.Path() / "data";
    options.useTls = false;
    DevServer first(options);
    std::string error;
    ASSERT_TRUE(first.Start(error)) << error;
    // Starting a running server is an error and does not disturb it: first still holds its port,
    // which the check below depends on.
    EXPECT_FALSE(first.Start(error));
    // Takes the port that first was actually given, so the second server asks for one already in
    // use and fails when it tries to listen.
    options.port = first.Port();
    DevServer second(options);
    EXPECT_FALSE(second.Start(error));
    EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
}

} // namespace
} // namespace gmdev
