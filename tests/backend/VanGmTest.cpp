/*
 * Drives the backend client through its start-up against a local test server, one frame at a time.
 * A test usually prepares the server's settings and faults, the stored preferences and the device
 * first, and only then starts the app, because the first request is built from that state within a
 * few frames. The checks then compare the recorded calls, the sequence of statuses, the captured
 * log and the settings in force. The wait helper at the end needs no server and runs on a bare
 * engine.
 */
#include "BackendFixture.h"
#include "backend/VanGmControllerBase.h"
#include "backend/VanGmRemoteSettings.h"
#include "backend/detail/InvariantText.h"
#include "platform/json/Json.h"
#include "platform/scene/GameObject.h"

#include <locale>

using namespace backendtest;
using vantor::VanGm;
using vantor::VanGmControllerBase;

namespace {

class Initialization : public BackendTest {};

TEST_F(Initialization, HandshakeSendsTheFieldsInOrderAndFillsTheIdentity) {
    StartServer();
    gmdev::TrackerSettings settings = server->Settings();
    settings.gameSettings["appStoreId"] = "id-from-server";
    settings.gameSettings["minClientVersion"] = 1.2;
    settings.abTestId = 7;
    server->SetSettings(settings);
    // The identifier has to be in place before the app starts, since it is sent as the last field
    // of the handshake.
    platform::AdvertisingIdService::Instance().Set("38400000-8cf0-11bd-b23e-10b96e40000d", true);
    StartApp();

    // Queued actions run inside the successful handling, after the identity is set and before
    // the status becomes Initialized.
    std::vector<std::string> order;
    VanGm::DoAfterInitialized([&](const nlohmann::json& parameters, const vantor::VanGmGameSettings& gs) {
        // The status is written into the entry as a number at the moment the action runs, so the
        // comparison of the order list further down also proves that the status was still
        // Initializing.
        order.push_back("first:" + std::to_string(VanGm::PlayerId()) + ":" + gs.AppStoreId() + ":" +
                        std::to_string(static_cast<int>(VanGm::Status())) + ":" +
                        (parameters.contains("serverTime") ? "time" : "no-time"));
    });
    VanGm::DoAfterInitialized([&] { order.push_back("second"); });
    RunUntilInitialized();

    ASSERT_EQ(Calls("initialize").size(), 1u);
    const SentCall call = Calls("initialize")[0];
    EXPECT_EQ(call.Names(),
              (std::vector<std::string>{"clientApiVersion", "secretKey", "gameId", "platform", "environment",
                                        "deviceId", "userAge", "lang", "deviceModel", "deviceOs",
                                        "clientVersion", "advertiserId"}));
    EXPECT_EQ(call.Field("clientApiVersion"), "1.2");
    EXPECT_EQ(call.Field("secretKey"), TestSecretKey);
    EXPECT_EQ(call.Field("gameId"), std::to_string(TestGameId));
    EXPECT_EQ(call.Field("platform"), "0");
    EXPECT_EQ(call.Field("environment"), "3");
    EXPECT_EQ(call.Field("deviceId"), platform::Device::UniqueId());
    EXPECT_EQ(call.Field("userAge"), "0");
    EXPECT_EQ(call.Field("lang"), "English");
    EXPECT_EQ(call.Field("clientVersion"), "1.4");
    EXPECT_EQ(call.Field("advertiserId"), "38400000-8cf0-11bd-b23e-10b96e40000d");
    EXPECT_DOUBLE_EQ(call.options.timeoutSeconds, 5);
    EXPECT_FALSE(call.options.chunkedTransfer);

    // What the server stored matches, in order, with the secret key hidden from its records.
    const auto rows = ServerRequests("initialize");
    ASSERT_EQ(rows.size(), 1u);
    // This has to stop the test on a mismatch, because the loop below indexes the server's row by
    // the length of the sent one and would read past the end of a shorter row.
    ASSERT_EQ(rows[0].fields.size(), call.fields.size());
    for (size_t i = 0; i < call.fields.size(); ++i) {
        EXPECT_EQ(rows[0].fields[i].first, call.fields[i].first);
        // Only the value of the secret key is left out of the comparison; its name and its
        // position are still checked by the line above.
        if (call.fields[i].first != "secretKey") {
            EXPECT_EQ(rows[0].fields[i].second, call.fields[i].second);
        }
    }

    ASSERT_EQ(server->Players().size(), 1u);
    EXPECT_EQ(VanGm::PlayerId(), server->Players()[0].playerId);
    EXPECT_EQ(VanGm::Config()->AbTestId(), 7);
    EXPECT_EQ(VanGm::Config()->AbTestGroup(), server->Players()[0].abTestGroup);
    EXPECT_TRUE(VanGm::Config()->IsAdvertisingIdUpdated());
    EXPECT_EQ(VanGm::GameSettings().AppStoreId(), "id-from-server");
    // 1.2 has no exact binary form, so the value that travelled through JSON as a double is
    // compared as a float with a small tolerance.
    EXPECT_FLOAT_EQ(VanGm::GameSettings().MinClientVersion(), 1.2f);
    EXPECT_TRUE(VanGm::GameSettings().TrackProgress());
    EXPECT_EQ(order,
              (std::vector<std::string>{"first:" + std::to_string(VanGm::PlayerId()) + ":id-from-server:" +
                                            std::to_string(static_cast<int>(Status::Initializing)) + ":time",
                                        "second"}));
    EXPECT_EQ(statuses, (std::vector<Status>{Status::Initializing, Status::Initialized}));
    // The server's clock is the system's; the device's runs on the manual clock: the difference
    // is kept, so the server time reads back as the server's.
    const auto skew = VanGm::ServerTimeNow() - VanGm::ServerTime();
    // The cast cuts towards zero, so a skew of 4.9 s counts as 4 and passes, while 5 s in either
    // direction fails.
    EXPECT_LT(std::abs(std::chrono::duration_cast<std::chrono::seconds>(skew).count()), 5);
    EXPECT_TRUE(capture.Contains("[VanGm] : Server Time is set to "));
    EXPECT_TRUE(
        capture.Contains("[VanGm] [InitializeRoutine]: Initialization to GM server completed! PlayerId: "));

    // Called afterwards, the gate runs the action at once; a second Initialize is refused.
    bool ranAtOnce = false;
    VanGm::DoAfterInitialized([&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);
    // The refusal is visible only in the log: the call returns normally and leaves the running
    // state alone.
    VanGm::Initialize(std::make_shared<vantor::VanGmConfig>(TestGameId, TestSecretKey));
    EXPECT_TRUE(capture.Contains("[VanGm] [Initialize]: Already initialized!"));
}

TEST_F(Initialization, FailedAttemptsRetryEveryTenSecondsWithTheLongerTimeout) {
    StartServer();
    std::string error;
    // The last number is how often the fault strikes. Two attempts get a 503 and the third goes
    // through, hence three calls and two failure entries in the log.
    ASSERT_TRUE(server->AddFault("initialize:status:503:2", error)) << error;
    StartApp();
    ASSERT_TRUE(RunUntil([] { return VanGm::IsInitialized(); }, 60));

    const auto calls = Calls("initialize");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_DOUBLE_EQ(calls[0].options.timeoutSeconds, 5);
    EXPECT_DOUBLE_EQ(calls[1].options.timeoutSeconds, 10);
    EXPECT_DOUBLE_EQ(calls[2].options.timeoutSeconds, 10);
    // Ten seconds of real time from the failure to the retry, which steps one frame after it
    // was started.
    EXPECT_NEAR(calls[1].at - calls[0].at, 10.0, 0.25);
    EXPECT_NEAR(calls[2].at - calls[1].at, 10.0, 0.25);
    // The first attempt goes from Initializing straight to Failed. Each later attempt passes
    // through Initializing and then RetryingToSolveConnectionProblems before it ends, here once in
    // Failed and once in Initialized.
    EXPECT_EQ(statuses, (std::vector<Status>{Status::Initializing, Status::Failed, Status::Initializing,
                                             Status::RetryingToSolveConnectionProblems, Status::Failed,
                                             Status::Initializing, Status::RetryingToSolveConnectionProblems,
                                             Status::Initialized}));
    EXPECT_EQ(capture.Count("[VanGm] : Initialization FAILED!\nresponseCode: 503\nerror: HTTP 503\ntext: {"),
              2);
    // While failing, the game started from the stored remote settings (none yet: defaults).
    EXPECT_TRUE(VanGmControllerBase::IsInitialized());
}

// Waits out libcurl's real five seconds. Only bounds a loaded machine cannot break are checked:
// the transfer cannot give up before its timeout, and the answer held back for 30 s cannot be what
// ended it (the error names the timeout).
TEST_F(Initialization, ATimedOutAttemptFailsAfterFiveSeconds) {
    StartServer();
    std::string error;
    // The delay is in milliseconds and applies to one call, so the first attempt is held back for
    // 30 s and the retry is answered normally.
    ASSERT_TRUE(server->AddFault("initialize:delay:30000:1", error)) << error;
    StartApp();
    Frame(0.01f);
    // Nothing may have been sent yet: the stopwatch started next has to cover the whole transfer,
    // otherwise the lower bound of 4.99 s could fail for a correct timeout.
    ASSERT_TRUE(Calls("initialize").empty());
    const auto started = std::chrono::steady_clock::now();
    Frame(0.01f); // the routine sends
    ASSERT_EQ(Calls("initialize").size(), 1u);
    Frame(0.01f); // the transfer finishes (timed out) before this frame
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    Frame(0.01f);
    EXPECT_EQ(VanGm::Status(), Status::Failed);
    EXPECT_GE(waited, 4.99);
    EXPECT_TRUE(capture.Contains("Initialization FAILED!\nresponseCode: 0\nerror: Timeout was reached"));
    // The retry, with 10 s to answer, gets through.
    ASSERT_TRUE(RunUntil([] { return VanGm::IsInitialized(); }, 30));
    EXPECT_DOUBLE_EQ(Calls("initialize").back().options.timeoutSeconds, 10);
}

TEST_F(Initialization, OfflineStartWaitsForAConnectionWhileTheGameStartsFromStoredSettings) {
    StartServer();
    // The stored interval of 9 differs from the 3 expected at the end, so the value alone tells
    // which copy of the settings is in force.
    platform::Prefs::SetString("settings", R"({"idfaAuthorizationInterval": 9})");
    platform::Device::SetInternetReachability(platform::NetworkReachability::NotReachable);
    StartApp();
    Advance(5);
    // Five seconds offline produce a single entry: waiting is reported once, not again on each
    // frame.
    EXPECT_EQ(statuses, (std::vector<Status>{Status::WaitingToConnectInternet}));
    EXPECT_TRUE(Calls("initialize").empty());
    EXPECT_TRUE(VanGmControllerBase::IsInitialized());
    EXPECT_EQ(vantor::VanGmIDFAController::IdfaAuthorizationInterval()->Value, 9);

    platform::Device::SetInternetReachability(platform::NetworkReachability::ReachableViaCarrierDataNetwork);
    ASSERT_TRUE(RunUntil([] { return VanGm::IsInitialized(); }, 5));
    EXPECT_EQ(statuses, (std::vector<Status>{Status::WaitingToConnectInternet, Status::Initializing,
                                             Status::Initialized}));
    // The fresh copy from the backend replaces the stored one.
    Frame();
    EXPECT_EQ(vantor::VanGmIDFAController::IdfaAuthorizationInterval()->Value, 3);
}

TEST_F(Initialization, GameIdZeroSendsNothingAndTheGameStillStarts) {
    StartServer();
    platform::Prefs::SetString("settings", R"({"idfaAuthorizationEnabled": false})");
    StartApp(0);
    // Thirty seconds cover several of the ten-second retry intervals, so a request that was merely
    // postponed would show up in the checks below.
    Advance(30);
    EXPECT_TRUE(capture.Contains("[VanGm] : Please change default gameId to a valid value!"));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_EQ(VanGm::Status(), Status::NotStarted);
    // Without the stand-in the readiness gate would never open.
    EXPECT_TRUE(VanGmControllerBase::IsInitialized());
    EXPECT_FALSE(vantor::VanGmIDFAController::IdfaAuthorizationEnabled()->Value);
}

TEST_F(Initialization, AnAnswerWithoutUsableSettingsFallsBackToTheStoredCopy) {
    StartServer();
    gmdev::TrackerSettings settings = server->Settings();
    settings.remoteSettings = nullptr; // sent as the text "null"
    server->SetSettings(settings);
    platform::Prefs::SetString("settings", R"({"idfaAuthorizationInterval": 5})");
    StartApp();
    // An unusable settings block does not fail the handshake: the client still becomes
    // initialized, and only the remote settings fall back.
    RunUntilInitialized();
    Advance(0.5);
    EXPECT_TRUE(VanGmControllerBase::IsInitialized());
    EXPECT_EQ(vantor::VanGmIDFAController::IdfaAuthorizationInterval()->Value, 5);
    // The broken copy did not replace the good one.
    EXPECT_EQ(platform::Prefs::GetString("settings"), R"({"idfaAuthorizationInterval": 5})");
}

TEST_F(Initialization, UnreadableAnswersAndAnswersWithoutAPlayerIdCountAsFailures) {
    StartServer();
    std::string error;
    // A broken body, then an accepted envelope that carries nothing else.
    ASSERT_TRUE(server->AddFault("initialize:malformed:1", error)) << error;
    StartApp();
    Advance(1);
    EXPECT_EQ(VanGm::Status(), Status::Failed);
    EXPECT_TRUE(capture.Contains("[VanGmHelper] : Server Error! ServerReturnCode: -1"));
    // The second fault is added while the client is waiting out its ten seconds, so it meets the
    // second attempt.
    ASSERT_TRUE(server->AddFault("initialize:code:0:1", error)) << error;
    // With the second before it this makes 11.5 s, enough to pass the retry at about 10 s but not
    // the following one at about 20 s. That is why exactly two calls are expected.
    Advance(10.5);
    EXPECT_EQ(Calls("initialize").size(), 2u);
    EXPECT_EQ(VanGm::Status(), Status::Failed);
    EXPECT_FALSE(VanGm::IsInitialized());
    EXPECT_TRUE(capture.Contains("[VanGm] : Initialization response holds no integer \"playerId\""));
    ASSERT_TRUE(RunUntil([] { return VanGm::IsInitialized(); }, 15));
    EXPECT_EQ(Calls("initialize").size(), 3u);
}

// A number format with a decimal comma and grouping, as a German device writes numbers.
struct GermanNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Each byte is a group size and the last one repeats, so a stream using this locale writes
    // 17000 as 17.000.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(Initialization, CommonFieldsAreWrittenTheSameWhateverTheNumberFormat) {
    // The locale owns the facet and deletes it with its last reference, so the bare new does not
    // leak. The call returns the old global locale, which is kept to be put back.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new GermanNumbers));
    VanGm::SetConfig(std::make_shared<vantor::VanGmConfig>(17000, "k"));
    // A fresh request already holds the three common fields checked below; the handshake adds its
    // own after them, as the first test's field order shows.
    const auto form = VanGm::CreateRequest();
    platform::Device::SetAppVersion("1.4");
    const std::string clientVersion = vantor::detail::FormatFloat(VanGm::Config()->ClientVersion());
    // The global locale belongs to the whole process. It is restored before the first check
    // because a failing ASSERT returns at once and would leave the decimal comma to the tests that
    // follow.
    std::locale::global(previous);
    ASSERT_EQ(form.Fields().size(), 3u);
    EXPECT_EQ(form.Fields()[0], (std::pair<std::string, std::string>{"clientApiVersion", "1.2"}));
    EXPECT_EQ(form.Fields()[1], (std::pair<std::string, std::string>{"secretKey", "k"}));
    EXPECT_EQ(form.Fields()[2], (std::pair<std::string, std::string>{"gameId", "17000"}));
    EXPECT_EQ(clientVersion, "1.4");
}

TEST_F(Initialization, StorePageNamesTheStoreOfThePlatform) {
    // GameSettings hands out the live object, so the assignment is what the next OpenStorePage
    // reads.
    VanGm::GameSettings().appStoreId = "1234567";
    VanGm::OpenStorePage();
    // The platform is looked up on each call, so changing it here is enough to switch stores. The
    // identifier follows "id" in the App Store address and is the id parameter in Google Play's.
    platform::Device::SetPlatform(platform::RuntimePlatform::Android);
    VanGm::GameSettings().appStoreId = "com.stompix.game";
    VanGm::OpenStorePage();
    EXPECT_EQ(platform::Device::OpenedUrls(),
              (std::vector<std::string>{"https://apps.apple.com/app/id1234567",
                                        "https://play.google.com/store/apps/details?id=com.stompix.game"}));
}

} // namespace

namespace {

// The coroutine reads and writes both flags through pointers each time it resumes, so they have to
// outlive it.
platform::Routine WaitForAnswer(bool* answered, bool* done) {
    co_await VanGm::WaitUntilWithTimeout([answered] { return *answered; }, 5).Wait();
    *done = true;
}

TEST(WaitUntilWithTimeout, EndsOnTheAnswerOrAfterFiveSecondsOfGameTime) {
    platform::Engine engine;
    engine.Scenes().Register("Main", [](platform::Scene&) {});
    engine.Boot("Main");
    auto* host = platform::GameObject::Create("host")->AddComponent<platform::Component>();
    bool answered = false;
    bool done = false;
    host->StartCoroutine(WaitForAnswer(&answered, &done));
    // 4.8 s stays short of the limit of 5 s, and the further 0.3 s makes 5.1 s and crosses it.
    engine.Advance(4.8f, 0.1f);
    EXPECT_FALSE(done);
    engine.Advance(0.3f, 0.1f);
    // The flag answered is still false here: a timeout ends the wait in the same way as an answer
    // does, so a caller that cares has to look at its own condition.
    EXPECT_TRUE(done);

    // A stopped game clock waits for the answer alone.
    done = false;
    host->StartCoroutine(WaitForAnswer(&answered, &done));
    platform::Time::SetTimeScale(0);
    // With a time scale of 0 these 60 s add nothing to game time, so the limit of 5 s is never
    // reached. Measured in real time, the wait would have ended long before.
    engine.Advance(60, 0.25f);
    EXPECT_FALSE(done);
    answered = true;
    engine.Frame(0.1f);
    EXPECT_TRUE(done);
}

} // namespace
