/*
 * Places a target around a detector of range 1.5 and checks when it counts as in range and when
 * the enter and leave events fire. Each test calls Initialize with the target's transform, then
 * moves the target through Place, which also runs one engine step. The fixture's two counters
 * record the events, so the tests check how often each one fired as well as the current state.
 */
#include "fighters/ProximityDetector.h"

#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using stompix::ProximityDetector;

class ProximityDetectorTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        auto* self = GameObject::Create("Detector");
        detector = self->AddComponent<ProximityDetector>();
        detector->SetRange(1.5f);
        target = GameObject::Create("Target");
        detector->TargetInRange.Subscribe([this] { ++entered; });
        detector->TargetOutOfRange.Subscribe([this] { ++left; });
    }
    void Place(const Vec3& p) {
        target->transform().SetPosition(p);
        engine.Step(1.0f / 60.0f);
    }
    ProximityDetector* detector = nullptr;
    GameObject* target = nullptr;
    int entered = 0;
    int left = 0;
};

TEST_F(ProximityDetectorTest, ReachIsInFrontBeyondATenthAndWithinRange) {
    detector->Initialize(&target->transform());
    struct Case {
        Vec3 at;
        bool inRange;
    };
    const Case cases[] = {
        {{0, 0, 1}, true},      {{0, 5, 1}, true}, // height does not count
        {{0, 0, 1.5f}, true},   {{0, 0, 1.6f}, false},
        {{0, 0, -1}, false},    {{1, 0, 0}, false}, // level with the detector's plane
        {{0, 0, 0.05f}, false}, {{0, 0, 0.1f}, false},
    };
    for (const Case& c : cases) {
        Place(c.at);
        EXPECT_EQ(detector->IsTargetInRange(), c.inRange) << c.at.x << "," << c.at.y << "," << c.at.z;
    }
}

TEST_F(ProximityDetectorTest, RaisesOnChangesOnlyAndStopsWhenDisposed) {
    detector->Initialize(&target->transform());
    Place({0, 0, 1});
    Place({0, 0, 1.2f});
    // The second placement, at 1.2, is still within 1.5, so it raises no second event.
    EXPECT_EQ(entered, 1);
    Place({0, 0, 3});
    Place({0, 0, 4});
    EXPECT_EQ(left, 1);
    EXPECT_FLOAT_EQ(detector->Distance(), 4.0f);
    detector->Dispose();
    Place({0, 0, 1});
    // Disposed while out of range, the detector ignores a move that would otherwise count as an
    // entry.
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(detector->IsTargetInRange());
    // Called without a transform, Initialize resumes with the earlier target: the next step in
    // range raises a second entry.
    detector->Initialize();
    Place({0, 0, 1});
    EXPECT_EQ(entered, 2);
}

TEST_F(ProximityDetectorTest, FollowsTheDetectorsFacing) {
    detector->transform().SetRotation(math::Euler(0, 90, 0)); // forward is +x
    detector->Initialize(&target->transform());
    // The same spot is rejected in the first test, where the detector is not turned.
    Place({1, 0, 0});
    EXPECT_TRUE(detector->IsTargetInRange());
    Place({-1, 0, 0});
    EXPECT_FALSE(detector->IsTargetInRange());
}

} // namespace
