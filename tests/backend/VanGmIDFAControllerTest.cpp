/*
 * Exercises the tracking authorization flow on a platform that shows no system prompt. Each test
 * boots a bare engine with one empty scene, so no server takes part and remote settings are handed
 * over directly. One test follows the completion callback and the requested flag, the other the
 * two remote switches.
 */
#include "backend/VanGmIDFAController.h"

#include "BackendFixture.h"
#include "backend/VanGmRemoteSettings.h"

using namespace backendtest;
using vantor::VanGmIDFAController;

namespace {

class Tracking : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        engine = std::make_unique<platform::Engine>();
        engine->Scenes().Register("Main", [](platform::Scene&) {});
        engine->Boot("Main");
    }
};

TEST_F(Tracking, RequestsCompleteAtOnceWithoutAPrompt) {
    VanGmIDFAController::Initialize();
    int ran = 0;
    // The callback runs inside this call, so the counter captured by reference is already 1 on the
    // next line.
    VanGmIDFAController::TryToInitiateAuthorization(true, true, [&] { ++ran; });
    EXPECT_EQ(ran, 1); // before it returned
    EXPECT_EQ(capture.Count("[VanGmIDFAController] : Request Authorization is ONLY avaliable in iOS"), 1);
    EXPECT_EQ(VanGmIDFAController::IDFAAuthorizationStatus(), vantor::IDFAAuthorizationStatus::NotNecessary);
    // The callback was used up by the first run; executing again must leave the counter at 1.
    VanGmIDFAController::ExecuteCallback();
    EXPECT_EQ(ran, 1);

    VanGmIDFAController::RequestAuthorization(false, false);
    EXPECT_TRUE(VanGmIDFAController::IDFAAuthorizationRequested());
    capture.Clear();
    // Once a request is recorded, a repeat stays silent.
    VanGmIDFAController::RequestAuthorization(false, false);
    EXPECT_EQ(capture.Count("Request Authorization is ONLY avaliable in iOS"), 0);
}

TEST_F(Tracking, RemoteSwitchesDecideWhetherToAskAndWhichUi) {
    // The settings value is itself a JSON text inside the answer, and it is delivered before
    // Initialize.
    vantor::VanGm::RemoteSettings()->VanGmOnInitialized(
        nlohmann::json{
            {"settings", R"({"idfaAuthorizationEnabled": false, "idfaAuthorizationWithCustomUi": true})"}},
        vantor::VanGm::GameSettings());
    VanGmIDFAController::Initialize();
    std::vector<std::pair<bool, bool>> overlays;
    VanGmIDFAController::IDFACustomUiAuthorizationInitiated.Subscribe(
        [&](bool atStart, bool isInitial) { overlays.emplace_back(atStart, isInitial); });
    VanGmIDFAController::TriggerRequestAuthorization(true, false);
    EXPECT_EQ(overlays, (std::vector<std::pair<bool, bool>>{{true, false}}));
    // With idfaAuthorizationEnabled false, the request is not even recorded as made.
    VanGmIDFAController::RequestAuthorization(true, false);
    EXPECT_FALSE(VanGmIDFAController::IDFAAuthorizationRequested());
}

} // namespace
