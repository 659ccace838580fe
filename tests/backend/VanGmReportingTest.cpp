/*
 * Exercises the calls that report player attributes to the backend and the flags that keep them
 * from going out twice. The tests start the server, then the app, and advance time after a report
 * so that its request can finish. What was sent is read from the recorded calls by endpoint name,
 * while the config shows what the client remembers and the captured log shows why a call was
 * refused. The flags are raised by accepted answers, so a failed request leaves its report open
 * for a retry.
 */
#include "backend/VanGmReporting.h"

#include "BackendFixture.h"

using namespace backendtest;
using vantor::VanGm;
using vantor::VanGmReporting;

namespace {

class Attributes : public BackendTest {
protected:
    // Dereferences without a null check, so the reporting object must exist by then; the tests
    // call this after StartApp.
    VanGmReporting& Reporting() { return *VanGm::Reporting(); }
    vantor::VanGmConfig& Config() { return *VanGm::Config(); }
};

TEST_F(Attributes, AttributionIsSentOnceAndItsReferralValuesStored) {
    StartServer();
    StartApp();
    RunUntilInitialized();
    Reporting().UpdatePlayerAttribution();
    Advance(1);
    EXPECT_TRUE(capture.Contains("[VanGm] : Conversion Data is EMPTY!"));
    // "Organic" is what the reader gives while no source has been stored.
    EXPECT_EQ(Config().GetNonEmptyRefSource(), "Organic");

    Config().SetConversionData(R"({"af_status":"Non-organic","media_source":"tiktok","campaign":"spring"})");
    Reporting().UpdatePlayerAttribution();
    Advance(1);
    const auto calls = Calls("updatePlayerAppsFlyerAttributes");
    // The first call had no conversion data and made no request, so two calls leave one entry.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Names(), (std::vector<std::string>{"clientApiVersion", "secretKey", "gameId",
                                                          "playerId", "conversionData"}));
    EXPECT_DOUBLE_EQ(calls[0].options.timeoutSeconds, 10);
    EXPECT_TRUE(Config().IsAttributionUpdated());
    EXPECT_EQ(Config().RefSource(), "tiktok");
    EXPECT_EQ(Config().RefCampaign(), "spring");
    // The conversion data has no key for an ad group, which leaves this value empty without
    // spoiling the other two.
    EXPECT_EQ(Config().RefAdGroup(), "");

    Reporting().UpdatePlayerAttribution();
    Advance(1);
    EXPECT_TRUE(capture.Contains("[VanGm] : Player Attribution data is ALREADY updated!"));
    EXPECT_EQ(Calls("updatePlayerAppsFlyerAttributes").size(), 1u);
}

TEST_F(Attributes, AttributionWithoutReferralKeysStillCountsAndFailuresRetry) {
    StartServer();
    std::string error;
    // The last number limits the fault to one answer: the first request gets 500 and the second
    // gets through.
    ASSERT_TRUE(server->AddFault("updatePlayerAppsFlyerAttributes:status:500:1", error)) << error;
    StartApp();
    RunUntilInitialized();
    Config().SetConversionData(R"({"install_time":"2024-03-05"})");
    Reporting().UpdatePlayerAttribution();
    Advance(1);
    EXPECT_TRUE(capture.Contains("[VanGm] : UpdatePlayerAppsFlyerAttribution FAILED!\nresponseCode: 500"));
    EXPECT_FALSE(Config().IsAttributionUpdated());
    // The retry needs no second UpdatePlayerAttribution call; 10.5 s is enough for it to go out
    // and be answered.
    Advance(10.5);
    ASSERT_EQ(Calls("updatePlayerAppsFlyerAttributes").size(), 2u);
    EXPECT_TRUE(Config().IsAttributionUpdated());
    // Without a media_source nothing is stored as the source, yet the flag above is set, so the
    // data is not sent again.
    EXPECT_EQ(Config().GetNonEmptyRefSource(), "Organic");
}

TEST_F(Attributes, PaymentsSendOnlyTheFieldsTheyHave) {
    StartServer();
    StartApp();
    RunUntilInitialized();
    std::vector<bool> results;
    // Writes into results by reference, so the vector has to outlive the payments still waiting
    // for an answer.
    auto record = [&](bool ok, const nlohmann::json&) { results.push_back(ok); };
    // An empty receipt is refused before any request: it adds the leading false to results, and
    // three payments make two calls.
    Reporting().Payment(false, "", true, std::nullopt, std::nullopt, record);
    EXPECT_TRUE(capture.Contains("[VanGm] : Receipt is EMPTY!"));
    Reporting().Payment(true, "receipt-1", false, std::nullopt, std::nullopt, record);
    // Checked before time advances, while the answer is still outstanding.
    EXPECT_TRUE(Reporting().IsPaymentInProgress());
    Advance(1);
    Reporting().Payment(false, "receipt-2", true, std::string("4.990"), std::string("EUR"), record);
    Advance(1);
    EXPECT_EQ(results, (std::vector<bool>{false, true, true}));
    const auto calls = Calls("payment");
    ASSERT_EQ(calls.size(), 2u);
    // A missing price and currency leave their fields out of the form altogether; they are not
    // sent as empty text.
    EXPECT_EQ(calls[0].Names(),
              (std::vector<std::string>{"clientApiVersion", "secretKey", "gameId", "playerId",
                                        "isSubscription", "receipt", "userInitiated"}));
    EXPECT_EQ(calls[0].Field("isSubscription"), "1");
    EXPECT_EQ(calls[0].Field("userInitiated"), "0");
    EXPECT_EQ(calls[1].Names(),
              (std::vector<std::string>{"clientApiVersion", "secretKey", "gameId", "playerId",
                                        "isSubscription", "receipt", "price", "currency", "userInitiated"}));
    // The price is passed on as text, so its trailing zero survives; a trip through a number would
    // give 4.99.
    EXPECT_EQ(calls[1].Field("price"), "4.990");
    EXPECT_TRUE(capture.Contains("[VanGm] : Payment APPROVED!"));
}

TEST_F(Attributes, PushTokenGoesOutOncePerInstall) {
    StartServer();
    StartApp();
    Reporting().UpdatePushToken("push-token-1", "onesignal-7"); // waits for initialization
    RunUntilInitialized();
    Advance(1);
    ASSERT_EQ(Calls("updatePlayerPushAttributes").size(), 1u);
    // The second argument of UpdatePushToken has no field of its own in this request.
    EXPECT_EQ(Calls("updatePlayerPushAttributes")[0].Names(),
              (std::vector<std::string>{"clientApiVersion", "secretKey", "gameId", "playerId", "pushToken"}));
    EXPECT_TRUE(Config().IsPushTokenSent());
    Reporting().UpdatePushToken("push-token-2", "onesignal-7");
    // With a token already sent, neither a different token nor an empty one leads to a request.
    Reporting().UpdatePushToken("", "onesignal-7");
    Advance(1);
    EXPECT_TRUE(capture.Contains("[VanGm] [UpdatePushTokenRoutine]: PushToken is ALREADY updated!"));
    EXPECT_EQ(Calls("updatePlayerPushAttributes").size(), 1u);
    ASSERT_EQ(server->Players().size(), 1u);
    EXPECT_EQ(server->Players()[0].pushToken, "push-token-1");
}

TEST_F(Attributes, AbTestUpdateAgainstAnUnreachableBackendCallsBackFalseOnce) {
    StartServer();
    StartApp();
    RunUntilInitialized();
    // Stopped after initialization, so the client has its player id but the update finds nobody to
    // answer.
    server->Stop();
    std::vector<bool> results;
    Reporting().UpdateAbTestAttributes(0, 0, [&](bool ok) { results.push_back(ok); });
    // Long enough for a retry to show; one callback and one call prove that there is none.
    Advance(30);
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_TRUE(capture.Contains("[VanGm] : AB Test update FAILED!"));
    // Calls are recorded on the client's side, so the attempt is listed although the server is
    // down.
    ASSERT_EQ(Calls("updatePlayerAbTestAttributes").size(), 1u);
    EXPECT_EQ(Calls("updatePlayerAbTestAttributes")[0].Names(),
              (std::vector<std::string>{"clientApiVersion", "secretKey", "gameId", "playerId", "abTestId",
                                        "abTestGroup"}));
}

TEST_F(Attributes, TheAdvertisingIdGoesWithInitializationAndIsNotSentAgain) {
    StartServer();
    // Has to be set before the app starts, because the initialize request carries it.
    platform::AdvertisingIdService::Instance().Set("38400000-8cf0-11bd-b23e-10b96e40000d", true);
    StartApp();
    RunUntilInitialized();
    Advance(1);
    EXPECT_EQ(Calls("initialize")[0].Field("advertiserId"), "38400000-8cf0-11bd-b23e-10b96e40000d");
    EXPECT_TRUE(capture.Contains("[VanGm] : Advertising Id is ALREADY Sent!"));
    EXPECT_TRUE(Calls("updatePlayerAdvertiserId").empty());

    // After a restart another check stops the update: this is no longer the first session.
    Restart();
    RunUntilInitialized();
    Advance(1);
    EXPECT_TRUE(capture.Contains("[VanGm] : Not First Session, Skip Advertiser Id Update"));
    EXPECT_TRUE(Calls("updatePlayerAdvertiserId").empty());

    // An authorized tracking status sends it even though it went out before.
    Reporting().OnAuthorizationStatusChanged(vantor::IDFAAuthorizationStatus::Authorized);
    Advance(1);
    ASSERT_EQ(Calls("updatePlayerAdvertiserId").size(), 1u);
    EXPECT_EQ(Calls("updatePlayerAdvertiserId")[0].Field("advertiserId"),
              "38400000-8cf0-11bd-b23e-10b96e40000d");
}

} // namespace
