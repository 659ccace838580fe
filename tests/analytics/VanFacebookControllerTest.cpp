/*
 * Drives the controller against the engine's social SDK service and checks which SDK calls it
 * makes, in what order, and what it logs. Initialize only starts the SDK; the result arrives while
 * the engine steps, and success leads to the tracking flag and then activation. The SDK and the
 * recorder are process-wide instances, so the fixture resets the SDK around each test and clears
 * the recorder before it. Tests read the SDK calls through Calls and the log through the capture.
 */
#include "analytics/VanFacebookController.h"

#include "backend/VanGmIDFAController.h"
#include "foundation/DebugModeOn.h"
#include "platform/services/OutsideSdks.h"
#include "platform/services/ServiceRecorder.h"
#include "platform/time/Time.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

#include <string>
#include <vector>

using vantor::VanFacebookController;

namespace {

class SocialSdk : public testsupport::EngineTest {
protected:
    SocialSdk() {
        platform::SocialSdk::Instance().Reset();
        // Cleared after the reset, so Calls starts empty whatever earlier tests or the reset
        // itself recorded.
        platform::ServiceRecorder::Instance().ClearRecent();
    }
    ~SocialSdk() override { platform::SocialSdk::Instance().Reset(); }

    /// The social SDK's calls so far, with the tracking flag where one was set.
    static std::vector<std::string> Calls() {
        std::vector<std::string> out;
        for (const auto& r : platform::ServiceRecorder::Instance().Recent()) {
            if (r["service"] != "Social") {
                continue;
            }
            std::string call = r["call"];
            // A flag becomes part of the call's text, so one string comparison covers name, value
            // and order: "InitComplete" with initialized false reads "InitComplete(false)".
            if (r.contains("enabled")) {
                call += r["enabled"].get<bool>() ? "(true)" : "(false)";
            }
            if (r.contains("initialized")) {
                call += r["initialized"].get<bool>() ? "(true)" : "(false)";
            }
            out.push_back(call);
        }
        return out;
    }

    /// Where `text` first appears in the captured lines (-1 when it does not).
    int LineOf(const std::string& text) const {
        for (size_t i = 0; i < capture.lines.size(); ++i) {
            if (capture.lines[i].text.find(text) != std::string::npos) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    testsupport::DebugModeOn debugMode;
    testsupport::LogCapture capture;
};

TEST_F(SocialSdk, OnAndroidStartUpInitializesTurnsTrackingOnAndActivatesOnce) {
    VanFacebookController::Initialize();
    EXPECT_TRUE(capture.Contains("[VanFacebookController] [Initialize]: Initializing Facebook SDK"));
    // Before any engine step only the request itself is recorded; completion, the flag and
    // activation need the steps below.
    EXPECT_EQ(Calls(), std::vector<std::string>{"Init"});
    engine.Step(1.0f / 60.0f, 2);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Init", "InitComplete(true)",
                                                 "SetAdvertiserTrackingEnabled(true)", "ActivateApp"}));
    EXPECT_TRUE(capture.Contains("[VanFacebookController] : Facebook initialize result: True"));
    EXPECT_EQ(capture.Count("[VanFacebookController] : Facebook activated"), 1);
    EXPECT_EQ(vantor::VanGmIDFAController::IDFAAuthorizationStatus(),
              vantor::IDFAAuthorizationStatus::NotNecessary);
}

TEST_F(SocialSdk, AnSdkAlreadyInitializedActivatesAtOnceBeforeSayingSo) {
    VanFacebookController::Initialize();
    engine.Step(1.0f / 60.0f, 2);
    // LineOf returns the first match, so an activation line left from the first start would
    // satisfy the order check by itself. Clearing the recorder likewise leaves only the second
    // start's calls.
    capture.Clear();
    platform::ServiceRecorder::Instance().ClearRecent();

    VanFacebookController::Initialize();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SetAdvertiserTrackingEnabled(true)", "ActivateApp"}));
    const int activated = LineOf("Facebook activated");
    const int already = LineOf("[VanFacebookController] [Initialize]: Facebook SDK is already INITIALIZED!");
    // A missing line gives -1, which is less than any found index, so without these checks an
    // absent activation would pass the comparison below.
    ASSERT_GE(activated, 0);
    ASSERT_GE(already, 0);
    EXPECT_LT(activated, already);
}

TEST_F(SocialSdk, AFailedInitializationLogsAndNeverActivates) {
    // Has to be set before Initialize, since it applies to the next initialization.
    platform::SocialSdk::Instance().SetFailNextInit(true);
    VanFacebookController::Initialize();
    // One step more than the successful start gets, which leaves room for a wrongly late
    // activation to show.
    engine.Step(1.0f / 60.0f, 3);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Init", "InitComplete(false)"}));
    EXPECT_TRUE(capture.Contains("[VanFacebookController] : Facebook initialize result: False"));
    EXPECT_TRUE(capture.Contains("[VanFacebookController] : Failed to Initialize the Facebook SDK"));
    EXPECT_EQ(capture.Count("Facebook activated"), 0);
}

TEST_F(SocialSdk, TheSdksOwnScreensPauseTheGameWhileTheyCoverIt) {
    VanFacebookController::Initialize();
    engine.Step(1.0f / 60.0f, 2);
    // The argument tells whether the game is visible, not the overlay: false stops time at scale
    // 0, true brings it back to 1.
    platform::SocialSdk::Instance().SimulateOverlay(false);
    EXPECT_EQ(platform::Time::TimeScale(), 0.0f);
    platform::SocialSdk::Instance().SimulateOverlay(true);
    EXPECT_EQ(platform::Time::TimeScale(), 1.0f);
}

TEST_F(SocialSdk, AnAuthorizationAnswerSetsTheFlagFromItsStatus) {
    // Initialize is not called here, so the handler alone produces these calls. A denial turns the
    // flag off but still activates, and each answer sets the flag before its activation.
    VanFacebookController::OnAuthorizationStatusChanged(vantor::IDFAAuthorizationStatus::Denied);
    VanFacebookController::OnAuthorizationStatusChanged(vantor::IDFAAuthorizationStatus::Authorized);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SetAdvertiserTrackingEnabled(false)", "ActivateApp",
                                                 "SetAdvertiserTrackingEnabled(true)", "ActivateApp"}));
    EXPECT_TRUE(capture.Contains("[VanFacebookController] : FacebookAdvertiserTrackingEnabled: False"));
    EXPECT_TRUE(capture.Contains("[VanFacebookController] : FacebookAdvertiserTrackingEnabled: True"));
}

} // namespace
