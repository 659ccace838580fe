/*
 * Follows a tracking permission request from the event that asks for it, through the overlay and
 * its two buttons, to the reports and calls that result. The fixture replaces the outside world
 * with hooks on ScreenBindings that only record what they receive, and two local events stand for
 * the controller's request and the system's answer. Tapping allow reports the decision, asks for
 * authorization and leaves the overlay open until a status arrives; tapping later reports, runs
 * the callback and closes. The last test uses the same controller for the popup that demands an
 * update.
 */
#include "ScreenFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "screens/CommonUiController.h"
#include "screens/GameContentTypes.h"
#include "screens/IDFAAuthorizationOverlay.h"
#include "screens/navigation/CommonContentTypes.h"

#include <variant>

namespace screentest {
namespace {

// One shape serves both kinds of report: each hook fills its own map and leaves the other empty.
struct Report {
    std::string name;
    ScreenBindings::AnalyticsParams analytics;
    std::map<std::string, std::string> attribution;
};

class TrackingOverlayTest : public ScreenTest {
protected:
    // The hooks and events are set before the navigation is built and the controller initialized,
    // so both find them in place. The base constructor has already reset the bindings, so nothing
    // from an earlier test remains.
    TrackingOverlayTest() {
        ScreenBindings::AuthorizationStatusChanged = &status;
        ScreenBindings::IDFACustomUiAuthorizationInitiated = &request;
        ScreenBindings::AbTestId = [] { return 7; };
        ScreenBindings::AbTestGroup = [] { return 2; };
        ScreenBindings::RequestAuthorization = [this](bool atStart, bool initial) {
            requests.emplace_back(atStart, initial);
        };
        ScreenBindings::ExecuteAuthorizationCallback = [this] { ++callbacks; };
        ScreenBindings::AnalyticsEvent = [this](const std::string& name,
                                                const ScreenBindings::AnalyticsParams& p) {
            analytics.push_back({name, p, {}});
        };
        ScreenBindings::AttributionEvent = [this](const std::string& name,
                                                  const std::map<std::string, std::string>& p) {
            attribution.push_back({name, {}, p});
        };
        BuildNavigation();
        CommonUiController::Initialize();
    }
    // Both calls belong in this body, because the event members are destroyed right after it and
    // the base destructor runs only later.
    ~TrackingOverlayTest() override {
        CommonUiController::Shutdown();
        engine.Shutdown(); // the overlay leaves the events below as it is destroyed
    }

    IDFAAuthorizationOverlay* Overlay() const {
        return dynamic_cast<IDFAAuthorizationOverlay*>(
            Nav::Overlay()->GetOverlayView(CommonContentTypes::IDFAAuthorizationOverlay));
    }
    Button* ButtonNamed(const std::string& name) const {
        return Overlay()->transform().Find(name)->gameObject().GetComponent<Button>();
    }
    bool Open() const { return Overlay()->gameObject().ActiveSelf(); }
    /// The request as the tracking controller makes it, then the scale-in.
    void Ask(bool atStart, bool initial) {
        request.Invoke(atStart, initial);
        engine.Advance(0.5f);
    }

    Event<int> status;
    Event<bool, bool> request;
    Event<> update; // outlives the controller's subscription, which ends in the destructor
    std::vector<std::pair<bool, bool>> requests;
    int callbacks = 0;
    std::vector<Report> analytics;
    std::vector<Report> attribution;
};

TEST_F(TrackingOverlayTest, FirstOpeningCountsAndAllowReportsThenWaitsForTheSystemAnswer) {
    // The preferences live in a new temporary folder, so the key is missing at first and the first
    // showing has to create it with 1.
    ASSERT_FALSE(Prefs::HasKey("attOverlayTotalShowCountKey"));
    Ask(true, true);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Prefs::GetInt("attOverlayTotalShowCountKey"), 1);
    // Without remote settings the labels show the defaults, markup included.
    EXPECT_EQ(Overlay()->transform().Find("header")->gameObject().GetComponent<Label>()->Text(),
              "<b><color=#02CE55>Allow now</color></b>, so you will not be distracted by random ads later!");
    EXPECT_EQ(Overlay()->transform().Find("description")->gameObject().GetComponent<Label>()->Text(),
              "97% of users want to see tailored ads.");

    Tap(*ButtonNamed("allow"));
    ASSERT_EQ(analytics.size(), 1u);
    // Numbers are carried as int64_t and flags as the texts "True" and "False". std::get throws if
    // a value has another type, so these lines check the type as well.
    const auto& a = analytics[0].analytics;
    EXPECT_EQ(analytics[0].name, "ATTCustomOverlay");
    EXPECT_EQ(std::get<int64_t>(a.at("AbTestId")), 7);
    EXPECT_EQ(std::get<int64_t>(a.at("AbTestGroup")), 2);
    EXPECT_EQ(std::get<std::string>(a.at("Result")), "Allow");
    EXPECT_EQ(std::get<std::string>(a.at("AtStart")), "True");
    EXPECT_EQ(std::get<std::string>(a.at("IsInitial")), "True");
    EXPECT_EQ(std::get<int64_t>(a.at("Count")), 1);
    std::vector<std::string> order;
    // The expected order is not alphabetical, so a container that sorts its keys would fail here.
    for (const auto& entry : a) {
        order.push_back(entry.first);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"AbTestId", "AbTestGroup", "Result", "AtStart", "IsInitial",
                                               "Count"}))
        << "the design event's name follows this order";
    ASSERT_EQ(attribution.size(), 1u);
    // Attribution takes the same six values, but all as text, so the count is "1" here and the
    // integer 1 above.
    const std::map<std::string, std::string> expected = {{"AbTestId", "7"},     {"AbTestGroup", "2"},
                                                         {"Result", "Allow"},   {"AtStart", "True"},
                                                         {"IsInitial", "True"}, {"Count", "1"}};
    EXPECT_EQ(attribution[0].attribution, expected);
    EXPECT_TRUE(logs.Contains("ATTCustomOverlay event Reported!\nAbTestId: 7\nAbTestGroup: 2\nResult: Allow\n"
                              "AtStart: True\nIsInitial: True\nShowCount: 1"));
    // The two flags of the original request are passed on unchanged and in the same order.
    EXPECT_EQ(requests, (std::vector<std::pair<bool, bool>>{{true, true}}));
    EXPECT_FALSE(ButtonNamed("allow")->Enabled()); // no second decision
    engine.Advance(1.0f);
    EXPECT_TRUE(Open()); // until the system prompt answers
    status.Invoke(3);
    engine.Advance(0.5f);
    EXPECT_FALSE(Open());
    // Once closed, the glow must be fully opaque again, whatever the closing did to it, so that
    // the next opening starts from the same look.
    EXPECT_FLOAT_EQ(Overlay()->transform().Find("glow")->gameObject().GetComponent<Image>()->Alpha(), 1);
}

TEST_F(TrackingOverlayTest, LaterClosesAtOnceAndLetsTheControllerGoOn) {
    Ask(false, false);
    Tap(*ButtonNamed("later"));
    EXPECT_EQ(callbacks, 1);
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(std::get<std::string>(analytics[0].analytics.at("Result")), "Later");
    EXPECT_EQ(std::get<std::string>(analytics[0].analytics.at("AtStart")), "False");
    engine.Advance(0.5f);
    EXPECT_FALSE(Open());
    // Later must not lead to an authorization request; it only runs the callback counted above.
    EXPECT_TRUE(requests.empty());

    // A second opening counts again, and one tap still gives one report.
    Ask(false, false);
    EXPECT_EQ(Prefs::GetInt("attOverlayTotalShowCountKey"), 2);
    Tap(*ButtonNamed("later"));
    EXPECT_EQ(analytics.size(), 2u);
    EXPECT_EQ(std::get<int64_t>(analytics[1].analytics.at("Count")), 2);
}

TEST_F(TrackingOverlayTest, ReportsWaitForTheBackendClientInOrder) {
    std::vector<std::function<void()>> held;
    // Keeps each report instead of running it, as if the backend client were not ready. The test
    // releases them itself, after both overlays have been answered.
    ScreenBindings::DoAfterBackendInitialized = [&](std::function<void()> action) { held.push_back(action); };
    Ask(true, false);
    Tap(*ButtonNamed("later"));
    engine.Advance(0.5f);
    Ask(false, false);
    Tap(*ButtonNamed("later"));
    EXPECT_TRUE(analytics.empty());
    ASSERT_EQ(held.size(), 2u);
    // Runs the reports in the order they were made, so the one from the start comes first. By now
    // the overlay has been shown twice, which is why even that report carries a count of 2.
    for (auto& action : held) {
        action();
    }
    ASSERT_EQ(analytics.size(), 2u);
    EXPECT_EQ(std::get<std::string>(analytics[0].analytics.at("AtStart")), "True");
    EXPECT_EQ(std::get<std::string>(analytics[1].analytics.at("AtStart")), "False");
    // Both carry the count at the time they are sent.
    EXPECT_EQ(std::get<int64_t>(analytics[0].analytics.at("Count")), 2);
}

TEST_F(TrackingOverlayTest, ARequestDuringAnotherOverlayWaitsAndUsesTheLatestFlags) {
    // Another overlay is already showing, so the requests below cannot open theirs until it
    // closes.
    Nav::Overlay()->Open(CommonContentTypes::LoadingOverlay);
    engine.Advance(0.5f);
    request.Invoke(true, true);
    // The second request replaces the flags of the first. After the loading overlay closes there
    // is one opening, and allow passes on (false, true) once.
    request.Invoke(false, true);
    engine.Advance(0.5f);
    EXPECT_FALSE(Open());
    Nav::Overlay()->Close();
    engine.Advance(0.6f);
    ASSERT_TRUE(Open());
    Tap(*ButtonNamed("allow"));
    EXPECT_EQ(requests, (std::vector<std::pair<bool, bool>>{{false, true}}));
}

TEST_F(TrackingOverlayTest, AStatusChangeClosesTheOverlayBeforeAnyDecision) {
    Ask(true, true);
    // The answer closes the overlay although no button was tapped, and so nothing is reported. The
    // value does not decide this: 0 closes it here, as 3 does in the first test.
    status.Invoke(0);
    engine.Advance(0.5f);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(analytics.empty());
}

TEST_F(TrackingOverlayTest, UpdateDemandQueuesTheUpdatePopupFirst) {
    // This event was not bound when the fixture initialized the controller, so Initialize is
    // called again for the controller to subscribe to it.
    ScreenBindings::UpdateRequired = &update;
    CommonUiController::Initialize();
    Nav::Panel()->Open(GameContentTypes::LoadingPanel);
    // Holds popups back, so the queue can be inspected before anything opens.
    Nav::Popup()->ShouldOpenPopup = false;
    // Queued ahead of the update popup, which must still come out first when the queue is read.
    Nav::Popup()->Register(GameContentTypes::NoAdsPopup, NavigationType::Queue);
    update.Invoke();
    EXPECT_EQ(Nav::Popup()->WaitingList().PeekStack().Params->ContentType,
              CommonContentTypes::UpdateRequiredPopup);
    // Lets the queue move again; the update popup has to be the one that becomes active, not the
    // one registered earlier.
    Nav::Popup()->ShouldOpenPopup = true;
    engine.Advance(0.6f);
    EXPECT_TRUE(Nav::Popup()->CompareActiveContentType(CommonContentTypes::UpdateRequiredPopup));
}

} // namespace
} // namespace screentest
