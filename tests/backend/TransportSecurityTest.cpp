// Certificates and the secret key: standard validation always, an extra CA file when configured,
// and a secret key that travels in request bodies only.
#include "BackendFixture.h"
#include "backend/VanGmPlayerProgress.h"
#include "backend/VanGmReporting.h"

using namespace backendtest;
using vantor::VanGm;

namespace {

class TransportSecurity : public BackendTest {};

TEST_F(TransportSecurity, ASelfSignedServerIsRefusedWithoutItsCaAndTrustedWithIt) {
    StartServer(true);
    ASSERT_EQ(baseUrl.rfind("https://", 0), 0u);
    StartApp();
    Advance(1);
    EXPECT_EQ(VanGm::Status(), Status::Failed);
    EXPECT_TRUE(capture.Contains("Initialization FAILED!\nresponseCode: 0\nerror: SSL"));
    EXPECT_TRUE(ServerRequests("initialize").empty());

    StopApp(false);
    caFile = server->CaFile();
    StartApp();
    RunUntilInitialized();
    EXPECT_EQ(ServerRequests("initialize").size(), 1u);
}

TEST_F(TransportSecurity, PlainHttpGoesToLoopbackOnly) {
    baseUrl = "http://gm.stompix.invalid/tracker";
    StartApp();
    Advance(1);
    EXPECT_EQ(VanGm::Status(), Status::Failed);
    EXPECT_TRUE(capture.Contains("plain http is allowed only to loopback addresses"));
}

TEST_F(TransportSecurity, TheSecretKeyIsNeverWrittenToTheLog) {
    // Every component logs at its most talkative (debug mode is on in this fixture) through
    // successes and failures of every kind of call.
    StartServer();
    std::string error;
    for (const char* fault :
         {"initialize:status:500:1", "updatePlayerProgress:code:-1:1", "updateSessionData:status:503:1",
          "updatePlayerAppsFlyerAttributes:malformed:1", "payment:status:400:1"}) {
        ASSERT_TRUE(server->AddFault(fault, error)) << error;
    }
    StartApp();
    ASSERT_TRUE(RunUntil([] { return VanGm::IsInitialized(); }, 30));
    Advance(2);
    VanGm::PlayerProgress()->StartProgress();
    Advance(5);
    VanGm::PlayerProgress()->StopProgress(1);
    VanGm::Config()->SetConversionData(R"({"media_source":"x"})");
    VanGm::Reporting()->UpdatePlayerAttribution();
    VanGm::Reporting()->Payment(false, "r", true, std::nullopt, std::nullopt, nullptr);
    VanGm::Reporting()->UpdatePushToken("t", "o");
    VanGm::Reporting()->UpdateAbTestAttributes(1, 1, nullptr);
    engine->SendApplicationFocus(false);
    Advance(40);
    StopApp();

    ASSERT_GT(capture.lines.size(), 50u);
    for (const auto& line : capture.lines) {
        EXPECT_EQ(line.text.find(TestSecretKey), std::string::npos) << line.text;
    }
    // ...while every call carried it.
    ASSERT_GT(sent.size(), 8u);
    for (const auto& call : sent) {
        EXPECT_EQ(call.Field("secretKey"), TestSecretKey) << call.endpoint;
    }
}

} // namespace
