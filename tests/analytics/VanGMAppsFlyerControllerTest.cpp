/*
 * Checks the attribution flow from SDK start to the backend: conversion data arrives, is filtered
 * and stored on the first launch, and is sent until the backend accepts it. The tests run the game
 * against the local server, with server faults and a prepared conversion data file to steer each
 * case. State that spans launches lives in the preferences gmConversionData and
 * gmIsAttributionUpdated, which a restart keeps while the service records are cleared. Conversion
 * callbacks and authorization events are also called directly on the controller to reach their
 * edge cases.
 */
#include "AnalyticsFixture.h"
#include "Endpoint.h"
#include "platform/device/Device.h"
#include "platform/prefs/Prefs.h"

using namespace analyticstest;
using vantor::IDFAAuthorizationStatus;
using vantor::VanGm;
using vantor::VanGMAppsFlyerController;

namespace {

class Attribution : public AnalyticsTest {
protected:
    /// The stored conversion data as JSON (null when nothing is stored).
    static nlohmann::json StoredConversionData() {
        const std::string text = platform::Prefs::GetString("gmConversionData");
        if (text.empty()) {
            return nullptr;
        }
        // Text that does not parse marks the test as failed and still returns null, so the caller
        // can go on without touching a missing value.
        auto parsed = platform::Json::Parse(text);
        EXPECT_TRUE(parsed) << text;
        return parsed ? std::move(parsed).Value() : nlohmann::json();
    }

    size_t AttributionUpdates() const {
        // The server lives through game restarts, so this counts requests over all launches of a
        // test, including those answered with a fault.
        return server->RequestCount(gmdev::Endpoint::UpdatePlayerAppsFlyerAttributes);
    }

    /// Runs until the backend accepted the attribution (bounded).
    void RunUntilAttributionUpdated() {
        // A failed ASSERT leaves only this helper, not the calling test, so the test's later
        // checks still run after a timeout.
        ASSERT_TRUE(RunUntil([] { return platform::Prefs::GetInt("gmIsAttributionUpdated", 0) == 1; }, 30));
    }
};

TEST_F(Attribution, StartsTheSdkWithTheDeviceIdAndTheSettingsKey) {
    StartServer();
    StartGame();
    // A single frame is enough: starting the SDK does not wait for the backend.
    Frame();
    const std::vector<std::string> calls = {"SetIsDebug", "SetCustomerUserId", "EnableCollectDeviceId",
                                            "InitSdk", "StartSdk"};
    std::vector<std::string> seen;
    for (const auto& r : platform::ServiceRecorder::Instance().Recent()) {
        // Other attribution records may lie in between, so only the five start calls are picked
        // out, in the order they were recorded.
        if (r["service"] == "Attribution" &&
            std::find(calls.begin(), calls.end(), r["call"].get<std::string>()) != calls.end()) {
            seen.push_back(r["call"]);
        }
    }
    EXPECT_EQ(seen, calls);
    EXPECT_EQ(Records("Attribution", "SetIsDebug")[0]["debug"], false);
    EXPECT_EQ(Records("Attribution", "SetCustomerUserId")[0]["customerUserId"], platform::Device::UniqueId());
    // The record says only that a key was set, not which one.
    EXPECT_EQ(Records("Attribution", "InitSdk")[0]["devKeySet"], true);
    EXPECT_EQ(Records("Attribution", "InitSdk")[0]["appId"], platform::Device::BundleId());
    EXPECT_TRUE(capture.Contains("[VanGMAppsFlyerController] [Appsflyer Start]: Device ID: " +
                                 platform::Device::UniqueId()));
    EXPECT_EQ(AppsFlyer()->UniversalLinkingConfig().Domain(), "stompix.onelink.me");

    // The developer key goes to the SDK only: no log line and no record carries it.
    RunUntilInitialized();
    for (const auto& line : capture.lines) {
        EXPECT_EQ(line.text.find(TestDevToken), std::string::npos) << line.text;
    }
    for (const auto& r : FileRecords()) {
        EXPECT_EQ(r.dump().find(TestDevToken), std::string::npos) << r.dump();
    }
}

TEST_F(Attribution, AFirstOrganicLaunchStoresTheFilteredDataAndForwardsItOnce) {
    StartServer();
    StartGame();
    std::vector<bool> hasStatus;
    // Subscribed before any frame is run by this test, so that the single notification is not
    // missed.
    AppsFlyer()->DeeplinkCheckCompleted.Subscribe([&](bool status) { hasStatus.push_back(status); });
    RunUntilInitialized();
    RunUntilAttributionUpdated();

    const nlohmann::json stored = StoredConversionData();
    EXPECT_EQ(stored["af_status"], "Organic");
    EXPECT_EQ(stored["appsFlyerId"], platform::AttributionSdk::Instance().GetAppsFlyerId());
    // These fields came with the SDK's data but are filtered out before it is stored.
    for (const char* dropped : {"is_first_launch", "af_message", "install_time"}) {
        EXPECT_FALSE(stored.contains(dropped)) << dropped;
    }
    EXPECT_FALSE(AppsFlyer()->IsDeeplinkSession());
    EXPECT_TRUE(AppsFlyer()->IsDeeplinkCheckCompleted());
    // The flag tells whether the data held an af_status, not whether a deep link was found: here
    // it is true although the session is not a deep link session.
    EXPECT_EQ(hasStatus, std::vector<bool>{true});
    EXPECT_TRUE(capture.Contains("[VanGMAppsFlyerController] : Valid deeplink could NOT be found!"));
    EXPECT_TRUE(capture.Contains("[VanGMAppsFlyerController] : First Launch, writing conversion data"));

    ASSERT_EQ(AttributionUpdates(), 1u);
    // The backend receives the stored text unchanged, so both sides can be compared as plain
    // strings.
    EXPECT_EQ(Calls("updatePlayerAppsFlyerAttributes")[0].Field("conversionData"),
              platform::Prefs::GetString("gmConversionData"));
    EXPECT_EQ(VanGm::Config()->RefSource(), "Organic");

    const auto firstSession = Records("Attribution", "SendEvent");
    ASSERT_EQ(firstSession.size(), 1u);
    EXPECT_EQ(firstSession[0]["eventName"], "FirstSession");
    EXPECT_EQ(firstSession[0]["values"], (nlohmann::json{{"Source", "Organic"}}));
}

TEST_F(Attribution, ALaterLaunchKeepsTheFirstDataAndResendsItUntilTheBackendAcceptsIt) {
    // Written before the game starts, because the SDK delivers this data during the launch. The
    // last two fields are there to be filtered out.
    WriteConversionData({{"af_status", "Non-organic"},
                         {"media_source", "tiktok_int"},
                         {"campaign", "spring"},
                         {"click_time", "2024-03-05 07:59:12.331"},
                         {"af_cpi", "0.4"}});
    StartServer();
    std::string error;
    // Without a count the fault lasts until it is cleared, so no attempt of the first launch can
    // succeed.
    ASSERT_TRUE(server->AddFault("updatePlayerAppsFlyerAttributes:status:503", error)) << error;
    StartGame();
    RunUntilInitialized();
    Advance(12); // the first attempt and one retry fail
    EXPECT_GE(AttributionUpdates(), 2u);
    EXPECT_EQ(platform::Prefs::GetInt("gmIsAttributionUpdated", 0), 0);
    // The exact text is kept, since the next launch has to store and send the very same string.
    const std::string firstText = platform::Prefs::GetString("gmConversionData");
    const nlohmann::json stored = StoredConversionData();
    EXPECT_EQ(stored["media_source"], "tiktok_int");
    EXPECT_FALSE(stored.contains("click_time"));
    EXPECT_FALSE(stored.contains("af_cpi"));
    EXPECT_TRUE(AppsFlyer()->IsDeeplinkSession());
    EXPECT_TRUE(capture.Contains("[VanGMAppsFlyerController] : Valid Deeplink is FOUND!"));

    // Second launch: the SDK reports other data, which is not stored; the first is sent again.
    WriteConversionData({{"af_status", "Non-organic"}, {"media_source", "other_network"}});
    // The fault is lifted before the restart, so the resend of the second launch can be accepted.
    server->ClearFaults();
    RestartGame();
    RunUntilInitialized();
    RunUntilAttributionUpdated();
    EXPECT_EQ(platform::Prefs::GetString("gmConversionData"), firstText);
    EXPECT_EQ(Calls("updatePlayerAppsFlyerAttributes").back().Field("conversionData"), firstText);
    // Source and campaign come from the first launch's data; "other_network" here would mean that
    // the second launch had overwritten it.
    EXPECT_EQ(VanGm::Config()->RefSource(), "tiktok_int");
    EXPECT_EQ(VanGm::Config()->RefCampaign(), "spring");
    // Not the first run any more: no "FirstSession".
    EXPECT_TRUE(Records("Attribution", "SendEvent").empty());

    // Third launch: accepted before, so nothing is sent.
    const size_t before = AttributionUpdates();
    RestartGame();
    RunUntilInitialized();
    // Leaves time for an unwanted request to show up before the counts are compared.
    Advance(2);
    EXPECT_EQ(AttributionUpdates(), before);
    EXPECT_TRUE(capture.Contains("[VanGMAppsFlyerController] : Attribution is ALREADY updated!"));
}

TEST_F(Attribution, ConversionDataOfEveryShapeCompletesTheCheckOrIsSetAside) {
    StartServer();
    StartGame();
    RunUntilInitialized();
    // The launch's own conversion data is dealt with before the subscription below, so "raised"
    // holds only what the direct calls cause.
    Advance(1);
    VanGMAppsFlyerController* controller = AppsFlyer();
    ASSERT_NE(controller, nullptr);
    std::vector<bool> raised;
    controller->DeeplinkCheckCompleted.Subscribe([&](bool status) { raised.push_back(status); });

    // Without "af_status" the status is empty, which counts as a deep link.
    controller->onConversionDataSuccess(R"({"media_source":"x","is_first_launch":"yes"})");
    EXPECT_EQ(controller->AfStatus(), "");
    EXPECT_TRUE(controller->IsDeeplinkSession());
    // The check completes even so, and false reports that no status was present.
    EXPECT_EQ(raised, std::vector<bool>{false});
    EXPECT_TRUE(capture.Contains("[VanGMAppsFlyerController] : Valid Deeplink is FOUND!"));

    // Text that is no JSON object is reported and changes nothing.
    const std::string stored = platform::Prefs::GetString("gmConversionData");
    // Empty text, plain words, a JSON array and a cut-off object: each is logged once as ignored,
    // which gives the count of 4, and none raises the event.
    for (const char* text : {"", "not json", "[1,2]", R"({"af_status":)"}) {
        controller->onConversionDataSuccess(text);
    }
    EXPECT_EQ(raised.size(), 1u);
    EXPECT_EQ(capture.Count("Conversion data is not a JSON object and is ignored"), 4);
    EXPECT_EQ(platform::Prefs::GetString("gmConversionData"), stored);

    controller->onConversionDataFail("network down");
    EXPECT_TRUE(
        capture.Contains("[VanGMAppsFlyerController] [network down]: didReceiveConversionDataWithError"));
    // A failed delivery is only logged; it does not raise the completion event.
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(Attribution, WithoutABundleIdTheSdkIsNotInitialized) {
    // Has to be emptied before the game starts, because the controller checks it while starting
    // the SDK.
    platform::Device::SetBundleId("");
    StartServer();
    StartGame();
    Frame();
    EXPECT_TRUE(capture.Contains("[VanGMAppsFlyerController] : Appsflyer cannot be initialized since "
                                 "AndroidId cannot be found in the project."));
    EXPECT_TRUE(Records("Attribution", "InitSdk").empty());
    EXPECT_TRUE(Records("Attribution", "StartSdk").empty());
}

TEST_F(Attribution, EventsCarryTheirValuesInOrderAndAuthorizationEventsWaitForTheBackend) {
    StartServer();
    std::string error;
    // The trailing 1 limits the fault to one request: the first initialization fails and a later
    // one gets through.
    ASSERT_TRUE(server->AddFault("initialize:status:503:1", error)) << error;
    StartGame();
    Frame();
    // Collects the values of the sent events with the given name, oldest first.
    auto named = [](const std::string& name) {
        std::vector<nlohmann::json> values;
        for (const auto& e : Records("Attribution", "SendEvent")) {
            if (e["eventName"] == name) {
                values.push_back(e["values"]);
            }
        }
        return values;
    };
    // Level events do not wait for the backend: this one is recorded at once, with the level in
    // its name and an empty set of values.
    VanGMAppsFlyerController::SendLevelReachedEvent(7);
    EXPECT_TRUE(capture.Contains("[VanGMAppsFlyerController] : Sending level reached event: 7"));
    EXPECT_EQ(named("level_reached_7"), std::vector<nlohmann::json>{nlohmann::json::object()});

    // The three arguments reappear below as AtStart "True", IsInitial "False" and Count "3".
    AppsFlyer()->OnIDFANativeUiAuthorizationInitiated(true, false, 3);
    AppsFlyer()->OnAuthorizationStatusChanged(IDFAAuthorizationStatus::Denied);
    EXPECT_TRUE(capture.Contains("[VanGMAppsFlyerController] [Denied]: Report Authorization status: "));
    Advance(3); // the first initialization fails meanwhile
    EXPECT_FALSE(VanGm::IsInitialized());
    // Both authorization events are held back, as the test ids they carry come from the backend's
    // configuration.
    EXPECT_TRUE(named("ATTNativeOverlay").empty());

    RunUntilInitialized();
    const auto overlay = named("ATTNativeOverlay");
    // Both held events go out once the backend is up, in the order they were raised: first
    // Initiated, then Denied.
    ASSERT_EQ(overlay.size(), 2u);
    const std::string id = std::to_string(VanGm::Config()->AbTestId());
    const std::string group = std::to_string(VanGm::Config()->AbTestGroup());
    EXPECT_EQ(overlay[0], (nlohmann::json{{"AbTestId", id},
                                          {"AbTestGroup", group},
                                          {"Result", "Initiated"},
                                          {"AtStart", "True"},
                                          {"IsInitial", "False"},
                                          {"Count", "3"}}));
    EXPECT_EQ(overlay[1]["Result"], "Denied");
    EXPECT_TRUE(capture.Contains("ATTNativeOverlay event Reported!\nAbTestId: " + id + "\nAbTestGroup: " +
                                 group + "\nResult: Initiated\nAtStart: True\nIsInitial: False\nCount: 3"));

    // The pairs keep the order they were given in, b before a, and a quote inside a value is
    // escaped.
    EXPECT_EQ(VanGMAppsFlyerController::DictToStr({{"b", "1"}, {"a", "q\"uote"}}),
              R"({"b":"1","a":"q\"uote"})");
}

} // namespace
