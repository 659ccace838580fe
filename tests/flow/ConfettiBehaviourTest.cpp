/*
 * Launches confetti sequences through the static Launch and checks when each batch starts and when
 * LaunchEnd is raised. Batches are added to a behaviour in the scene, and engine time is advanced
 * to moments just before and after each expected start.
 */
#include "flow/ConfettiBehaviour.h"

#include "platform/fx/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using platform::ParticleSystem;
using stompix::ConfettiBatch;
using stompix::ConfettiBehaviour;

class ConfettiTest : public testsupport::EngineTest {
protected:
    ParticleSystem* Burst() {
        auto* burst = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
        // A short burst still spans the check at 0.55 s, which comes about 0.05 s after the second
        // batch starts.
        burst->Settings().duration = 0.2f;
        return burst;
    }
};

TEST_F(ConfettiTest, BatchesPlayAfterTheirDelaysThenLaunchEnds) {
    auto* go = GameObject::Create("Confetti");
    go->SetActive(false);
    auto* confetti = go->AddComponent<ConfettiBehaviour>();
    ParticleSystem* first = Burst();
    ParticleSystem* second = Burst();
    confetti->Batches().push_back(ConfettiBatch{{first}, 0.01f}); // at once
    confetti->Batches().push_back(ConfettiBatch{{second}, 0.5f});
    confetti->SetDelayAfterSequence(0.3f);
    go->SetActive(true);
    EXPECT_TRUE(ConfettiBehaviour::SceneHasConfetti());
    int ended = 0;
    // LaunchEnd is static and the handler refers to a local counter, so it must be unsubscribed
    // before the test returns.
    auto token = ConfettiBehaviour::LaunchEnd.Subscribe([&] { ++ended; });
    ConfettiBehaviour::Launch();
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());
    engine.Advance(0.55f);
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_EQ(ended, 0);
    // The end is due about 0.8 s after the launch, 0.5 for the last batch plus 0.3; this reaches
    // 0.9.
    engine.Advance(0.35f);
    EXPECT_EQ(ended, 1);
    go->SetActive(false);
    EXPECT_FALSE(ConfettiBehaviour::SceneHasConfetti());
    ConfettiBehaviour::LaunchEnd.Unsubscribe(token);
}

TEST_F(ConfettiTest, ALaunchRestartsARunningSequence) {
    auto* confetti = GameObject::Create("Confetti")->AddComponent<ConfettiBehaviour>();
    ParticleSystem* late = Burst();
    confetti->Batches().push_back(ConfettiBatch{{late}, 1.0f});
    ConfettiBehaviour::Launch();
    engine.Advance(0.6f);
    ConfettiBehaviour::Launch();
    engine.Advance(0.6f);
    // At 1.2 s the first launch's start time of 1.0 has passed, but the relaunch at 0.6 moved the
    // start to 1.6. The next check, at 1.65, finds the burst playing.
    EXPECT_FALSE(late->IsPlaying());
    engine.Advance(0.45f);
    EXPECT_TRUE(late->IsPlaying());
}

} // namespace
