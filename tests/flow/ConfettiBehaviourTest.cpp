#include "flow/ConfettiBehaviour.h"

#include "flow/ParticleBurst.h"
#include "platform/scene/EngineFixture.h"
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using stompix::ConfettiBatch;
using stompix::ConfettiBehaviour;
using stompix::ParticleBurst;

class ConfettiTest : public testsupport::EngineTest {
protected:
    ParticleBurst* Burst() { return GameObject::Create("Burst")->AddComponent<ParticleBurst>(); }
};

TEST_F(ConfettiTest, BatchesPlayAfterTheirDelaysThenLaunchEnds) {
    auto* go = GameObject::Create("Confetti");
    go->SetActive(false);
    auto* confetti = go->AddComponent<ConfettiBehaviour>();
    ParticleBurst* first = Burst();
    ParticleBurst* second = Burst();
    confetti->Batches().push_back(ConfettiBatch{{first}, 0.01f}); // at once
    confetti->Batches().push_back(ConfettiBatch{{second}, 0.5f});
    confetti->SetDelayAfterSequence(0.3f);
    go->SetActive(true);
    EXPECT_TRUE(ConfettiBehaviour::SceneHasConfetti());
    int ended = 0;
    auto token = ConfettiBehaviour::LaunchEnd.Subscribe([&] { ++ended; });
    ConfettiBehaviour::Launch();
    EXPECT_EQ(first->PlayCount(), 1);
    EXPECT_EQ(second->PlayCount(), 0);
    engine.Advance(0.55f);
    EXPECT_EQ(second->PlayCount(), 1);
    EXPECT_EQ(ended, 0);
    engine.Advance(0.35f);
    EXPECT_EQ(ended, 1);
    go->SetActive(false);
    EXPECT_FALSE(ConfettiBehaviour::SceneHasConfetti());
    ConfettiBehaviour::LaunchEnd.Unsubscribe(token);
}

TEST_F(ConfettiTest, ALaunchRestartsARunningSequence) {
    auto* confetti = GameObject::Create("Confetti")->AddComponent<ConfettiBehaviour>();
    ParticleBurst* late = Burst();
    confetti->Batches().push_back(ConfettiBatch{{late}, 1.0f});
    ConfettiBehaviour::Launch();
    engine.Advance(0.6f);
    ConfettiBehaviour::Launch();
    engine.Advance(0.6f);
    EXPECT_EQ(late->PlayCount(), 0);
    engine.Advance(0.5f);
    EXPECT_EQ(late->PlayCount(), 1);
}

} // namespace
