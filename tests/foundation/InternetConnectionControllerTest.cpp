/*
 * Drives InternetConnectionController with a faked Device reachability and checks when it notices
 * a change, which events it raises and when queued actions run. The controller is static, so the
 * fixture resets it before and after a test, and it records both events into one list so that
 * their order can be checked. A test sets the reachability, calls Initialize and then moves engine
 * time on, because a later change of the platform value is seen only at the next poll.
 */
#include "foundation/InternetConnectionController.h"

#include "platform/device/Device.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using platform::Device;
using platform::NetworkReachability;
using vantor::InternetConnectionController;

namespace {

class Connectivity : public testsupport::EngineTest {
protected:
    Connectivity() {
        InternetConnectionController::Reset();
        Device::SetInternetReachability(NetworkReachability::NotReachable);
        statusToken = InternetConnectionController::StatusChanged.Subscribe(
            [this](bool v) { events.push_back(std::string("status:") + (v ? "1" : "0")); });
        sourceToken = InternetConnectionController::ConnectionSourceChanged.Subscribe(
            [this](bool v) { events.push_back(std::string("source:") + (v ? "1" : "0")); });
    }
    // Shuts the engine down while the event list and the tokens still exist, since members are
    // destroyed only after this body.
    ~Connectivity() override {
        engine.Shutdown();
        InternetConnectionController::Reset();
        Device::SetInternetReachability(std::nullopt);
    }
    std::vector<std::string> events;
    platform::EventToken statusToken;
    platform::EventToken sourceToken;
};

TEST_F(Connectivity, QueuedActionsRunInOrderOnTheFirstPollThatSeesANetwork) {
    std::vector<int> ran;
    // Before Initialize there is never a connection, whatever the platform says.
    Device::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    InternetConnectionController::DoAfterConnectionAvailable([&] { ran.push_back(1); });
    InternetConnectionController::DoAfterConnectionAvailable([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());

    Device::SetInternetReachability(NetworkReachability::NotReachable);
    InternetConnectionController::Initialize();
    // Polls that see no network must leave the queue waiting.
    engine.Advance(3.0f, 0.25f);
    EXPECT_TRUE(ran.empty());

    Device::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    engine.Advance(1.0f, 0.25f);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(InternetConnectionController::HasConnection());

    // With a connection the action runs at once; a later loss and return does not rerun the old ones.
    InternetConnectionController::DoAfterConnectionAvailable([&] { ran.push_back(3); });
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    Device::SetInternetReachability(NetworkReachability::NotReachable);
    engine.Advance(1.0f, 0.25f);
    Device::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    engine.Advance(1.0f, 0.25f);
    // A queued action is used up by its run; otherwise the second connection would append 1 and 2
    // again.
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(Connectivity, SwitchingNetworkKindRaisesOnlyTheSourceEvent) {
    Device::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    InternetConnectionController::Initialize(); // the first read happens in the caller's frame
    // The first connection raises both events, the source first. The 0 stands for the local
    // network, as the switch to carrier data below gives 1.
    EXPECT_EQ(events, (std::vector<std::string>{"source:0", "status:1"}));
    events.clear();

    Device::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    // 1.5 s covers at least one poll. The device stays connected throughout, so no status event
    // may appear.
    engine.Advance(1.5f, 0.25f);
    EXPECT_EQ(events, (std::vector<std::string>{"source:1"}));
}

TEST_F(Connectivity, PollsOncePerRealSecondWhateverTheTimeScale) {
    InternetConnectionController::Initialize();
    // Scaled time now stands still, so a later poll can only come from real time.
    platform::Time::SetTimeScale(0.0f);
    engine.Frame(0.1f); // the routine's first step re-checks at once
    Device::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    engine.Frame(0.5f);
    EXPECT_FALSE(InternetConnectionController::HasConnection());
    // A loss shorter than a second between two polls goes unnoticed.
    Device::SetInternetReachability(NetworkReachability::NotReachable);
    engine.Frame(0.2f);
    Device::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    // 0.5 + 0.2 + 0.35 = 1.05 s have passed since the last check, so this frame polls again.
    engine.Frame(0.35f);
    EXPECT_TRUE(InternetConnectionController::HasConnection());
    EXPECT_EQ(events, (std::vector<std::string>{"source:0", "status:1"}));
}

} // namespace
