// What counts as delivered: HTTP 200 with a success code, nothing less. Every other answer keeps
// the data and the call comes again ten seconds of real time later, neither sooner nor later.
#include "BackendFixture.h"
#include "backend/VanGmPlayerProgress.h"
#include "backend/VanGmReporting.h"
#include "backend/VanGmSessionReporting.h"

#include <functional>
#include <map>
#include <string>

using namespace backendtest;
using vantor::VanGm;

namespace {

class Delivery : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        StartServer();
        platform::Prefs::SetInt("gmProgressGameStart", 1);
    }
    void Fault(const std::string& spec) {
        std::string error;
        ASSERT_TRUE(server->AddFault(spec, error)) << error;
    }
    void PlayLevel(double seconds) {
        VanGm::PlayerProgress()->StartProgress();
        Advance(seconds);
        VanGm::PlayerProgress()->StopProgress(1);
    }
    void LoseAndRegainFocus() {
        engine->SendApplicationFocus(false);
        Frame(0.25f);
        engine->SendApplicationFocus(true);
    }
    std::string StoredProgress() const { return platform::Prefs::GetString("gmPlayerProgress"); }
};

TEST_F(Delivery, ProgressIsKeptUntilAnAnswerSaysItWasTaken) {
    StartApp();
    RunUntilInitialized();
    int level = 0;
    for (const std::string refusal : {"status:500", "code:1", "code:7", "malformed"}) {
        SCOPED_TRACE(refusal);
        Fault("updatePlayerProgress:" + refusal + ":1");
        PlayLevel(3);
        const std::string step = VanGm::PlayerProgress()->LevelStepName(++level);
        Advance(1);
        EXPECT_NE(StoredProgress().find(step), std::string::npos) << "kept on the device";
        EXPECT_TRUE(capture.Contains("UpdatePlayerProgress REJECTED!"));
        capture.Clear();
        Advance(10);
        EXPECT_FALSE(platform::Prefs::HasKey("gmPlayerProgress")) << "the retry was taken";
    }
    // Every level reached the server; one that was stored under a 500 arrived twice, the
    // documented resend of an answer that did not say it was taken.
    std::map<std::string, int> rows;
    for (const auto& row : server->Progress()) {
        ++rows[row.stepName];
    }
    EXPECT_EQ(rows, (std::map<std::string, int>{{"L001", 2}, {"L002", 1}, {"L003", 1}, {"L004", 1}}));
}

TEST_F(Delivery, SessionRecordsAndTheirKeysAreKeptUntilAnAnswerSaysTheyWereTaken) {
    StartApp();
    RunUntilInitialized();
    for (const std::string refusal : {"code:1", "malformed"}) {
        SCOPED_TRACE(refusal);
        Fault("updateSessionData:" + refusal + ":1");
        Advance(3);
        LoseAndRegainFocus();
        Advance(1);
        EXPECT_NE(platform::Prefs::GetString("gmSentImpressionData", "{}"), "{}")
            << "the record stays pending";
        EXPECT_EQ(platform::Prefs::GetString("gmUpdatedSessionDataKeys"), "") << "no key of a refused record";
        Advance(10);
        EXPECT_EQ(platform::Prefs::GetString("gmSentImpressionData", "{}"), "{}");
    }
    // A refused confirmation keeps the keys for the next one.
    Fault("updateSessionDataSuccess:code:1:1");
    Advance(3);
    LoseAndRegainFocus();
    Advance(1);
    EXPECT_NE(platform::Prefs::GetString("gmUpdatedSessionDataKeys"), "");
    Advance(10);
    EXPECT_EQ(platform::Prefs::GetString("gmUpdatedSessionDataKeys"), "");
}

TEST_F(Delivery, EveryRetryComesTenSecondsAfterTheFailureNeitherSoonerNorLater) {
    platform::AdvertisingIdService::Instance().Set("38400000-8cf0-11bd-b23e-10b96e40000d", true);
    StartApp();
    RunUntilInitialized();
    vantor::VanGmReporting& reporting = *VanGm::Reporting();
    const struct {
        const char* endpoint;
        std::function<void()> send;
    } calls[] = {
        {"updatePlayerProgress", [this] { PlayLevel(2); }},
        {"updateSessionData", [this] { LoseAndRegainFocus(); }},
        {"updatePlayerAppsFlyerAttributes",
         [&reporting] {
             VanGm::Config()->SetConversionData(R"({"af_status":"Organic"})");
             reporting.UpdatePlayerAttribution();
         }},
        {"updatePlayerPushAttributes", [&reporting] { reporting.UpdatePushToken("token-1", "player-1"); }},
        // An HTTP 500 is not an accepted advertising id.
        {"updatePlayerAdvertiserId", [&reporting] { reporting.UpdatePlayerAdvertisingId(true); }},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.endpoint);
        Fault(std::string(call.endpoint) + ":status:500:1");
        Advance(1);
        call.send();
        Advance(25);
        const auto sent = Calls(call.endpoint);
        ASSERT_EQ(sent.size(), 2u) << "one failure, one retry";
        // The answer arrives in the frame after the request and the retry's routine takes its
        // first step a frame after it was started: a few frames of 0.1 s on top of the ten seconds.
        const double gap = sent[1].at - sent[0].at;
        EXPECT_GE(gap, 10.0);
        EXPECT_LE(gap, 10.5);
    }
    EXPECT_TRUE(VanGm::Config()->IsAdvertisingIdUpdated());
}

} // namespace
