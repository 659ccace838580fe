/*
 * Runs the app through the fixture and checks what the controller does around startup: which pause
 * and focus notifications it passes on, when work queued for readiness runs, how the stored
 * quality setting scales the screen, and when it asks for an update. Tests subscribe to the static
 * events after StartApp and before the run gets ready, because what they count is raised during
 * initialization.
 */
#include "backend/VanGmControllerBase.h"

#include "BackendFixture.h"
#include "backend/VanGmLiveTune.h"

using namespace backendtest;
using vantor::VanGm;
using vantor::VanGmControllerBase;

namespace {

class Controller : public BackendTest {};

TEST_F(Controller, NotificationsOfTheFirstPhysicsStepAreSwallowed) {
    StartServer();
    StartApp();
    // Declared before the two subscriptions so that it is destroyed after them; their handlers
    // write into it.
    std::vector<std::string> events;
    // Scoped: the run's end pauses the app once more, after this test's locals are gone.
    platform::ScopedSubscription<bool> pauses(VanGmControllerBase::PauseStateChanged,
                                              [&](bool p) { events.push_back(p ? "pause" : "resume"); });
    platform::ScopedSubscription<bool> focus(VanGmControllerBase::FocusStateChanged,
                                             [&](bool f) { events.push_back(f ? "focus" : "blur"); });
    engine->SendApplicationPause(true);
    engine->SendApplicationFocus(false);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(platform::Prefs::HasKey("gmLastActiveAt"));
    EXPECT_TRUE(capture.Contains("[VanGmController] : On first frame. Will not fire Pause event."));
    EXPECT_TRUE(capture.Contains("[VanGmController] : On first frame. Will not fire Focus event."));
    // Ends the first-step phase. The same notifications sent before these frames leave no event
    // and no stored date, and after them they do both.
    Frame(0.05f);
    Frame(0.05f);
    EXPECT_TRUE(capture.Contains("[VanGmController] : First frame finished!"));
    engine->SendApplicationPause(true);
    engine->SendApplicationPause(false);
    engine->SendApplicationFocus(false);
    EXPECT_EQ(events, (std::vector<std::string>{"pause", "resume", "blur"}));
    EXPECT_EQ(platform::Prefs::GetString("gmLastActiveAt"), "05 March 2024");
}

TEST_F(Controller, TheGateOpensOnceRemoteSettingsAreThereInSubscriptionOrder) {
    StartServer();
    StartApp();
    std::vector<int> order;
    VanGmControllerBase::DoAfterInitialized([&] { order.push_back(1); });
    VanGmControllerBase::DoAfterInitialized([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    RunUntilInitialized();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // With the gate already open the callback runs inside the call, so 3 is there without another
    // frame.
    VanGmControllerBase::DoAfterInitialized([&] { order.push_back(3); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // Compares with an engaged optional: "no update needed" is a different answer from "not known
    // yet", which is an empty one.
    EXPECT_TRUE(controller->IsUpdateRequired() == std::optional<bool>(false));
}

TEST_F(Controller, QualityScalesTheInitialResolution) {
    struct Case {
        int stored;
        int width, height;
        bool raised;
    };
    // Setting 10 keeps the full size and raises no event. Setting 1 gives the multiplier 0.5, so
    // 1080 x 2340 becomes 540 x 1170 and the event is raised once.
    for (const Case& c : {Case{10, 1080, 2340, false}, Case{1, 540, 1170, true}}) {
        StartServer();
        platform::Device::SetScreenSize(1080, 2340);
        platform::Prefs::SetInt("qualitySetting", c.stored);
        StartApp();
        std::vector<std::pair<int, int>> changes;
        VanGmControllerBase::ResolutionChanged.Subscribe([&](int w, int h) { changes.emplace_back(w, h); });
        RunUntilInitialized();
        Advance(1);
        EXPECT_EQ(platform::Device::ScreenWidth(), c.width);
        EXPECT_EQ(platform::Device::ScreenHeight(), c.height);
        EXPECT_EQ(changes.size(), c.raised ? 1u : 0u);
        if (c.raised) {
            EXPECT_EQ(changes[0], (std::pair<int, int>{540, 1170}));
            EXPECT_TRUE(capture.Contains(
                "[VanGmController] [ApplyQualitySettings]: QualitySetting: 1Multiplier: 0.5"));
        }
        // Both cases share one test body, so the run, the server and the stored values of the
        // first must be gone before the second starts.
        StopApp(false);
        server->Stop();
        platform::Prefs::DeleteAll();
    }
}

TEST_F(Controller, AHigherMinimumVersionAtTheBackendAsksForAnUpdate) {
    StartServer();
    gmdev::TrackerSettings settings = server->Settings();
    settings.gameSettings["minClientVersion"] = 2.5;
    server->SetSettings(settings);
    StartApp();
    int required = 0;
    VanGmControllerBase::UpdateRequired.Subscribe([&] { ++required; });
    // Asking before initialization gives an empty optional and writes the "not initialized yet"
    // line.
    EXPECT_FALSE(controller->IsUpdateRequired().has_value());
    EXPECT_TRUE(capture.Contains("[VanGmController] : Vantor GM is not initialized yet!"));
    RunUntilInitialized();
    EXPECT_EQ(required, 1);
    EXPECT_TRUE(capture.Contains("[VanGmController] : Min Client Version requirement does NOT satisfied!"));
    EXPECT_TRUE(capture.Contains("[VanGmController] : MinClientVersion: 2.5"));
}

TEST_F(Controller, AStartThatBecomesReadyOfflineNeverChecksTheVersion) {
    StartServer();
    platform::Device::SetInternetReachability(platform::NetworkReachability::NotReachable);
    StartApp();
    int required = 0;
    VanGmControllerBase::UpdateRequired.Subscribe([&] { ++required; });
    Advance(2);
    // The controller counts as initialized even without a connection, so readiness alone does not
    // mean that the minimum version was compared.
    EXPECT_TRUE(VanGmControllerBase::IsInitialized());
    EXPECT_EQ(required, 0);
    EXPECT_TRUE(capture.Contains("[VanGmController] : Vantor GM is not initialized yet!"));
}

} // namespace
