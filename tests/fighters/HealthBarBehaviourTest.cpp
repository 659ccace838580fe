/*
 * Checks a health bar that turns health into a fill between 0 and 1 and moves towards it over
 * time. Initialize sets the full amount, later updates are measured against it, and the fill is
 * read back after the engine has been stepped.
 */
#include "fighters/HealthBarBehaviour.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Renderers.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using stompix::HealthBarBehaviour;

class HealthBarTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        auto* go = GameObject::Create("Bar");
        bar = go->AddComponent<HealthBarBehaviour>();
        content = GameObject::Create("Content", &go->transform());
        fill = content->AddComponent<HealthBarRenderer>();
        bar->SetContent(content);
        bar->SetFillImage(fill);
    }
    HealthBarBehaviour* bar = nullptr;
    GameObject* content = nullptr;
    HealthBarRenderer* fill = nullptr;
};

TEST_F(HealthBarTest, AnimatesAtFiveFillUnitsPerSecond) {
    bar->Initialize(100);
    EXPECT_FLOAT_EQ(fill->Fill(), 1.0f);
    bar->SetProgress(0.5f, true);
    // The fill was put at 0.5 without animation, so this tween covers half a bar and needs 0.5 / 5
    // = 0.1 seconds.
    bar->SetProgress(1.0f);
    engine.Step(0.01f); // the tween starts on the next update
    engine.Step(0.05f);
    EXPECT_LT(fill->Fill(), 1.0f);
    engine.Step(0.05f);
    EXPECT_FLOAT_EQ(fill->Fill(), 1.0f); // 0.5 of a bar takes 0.1 s
}

TEST_F(HealthBarTest, UpdateBarIsAFractionOfTheInitialHealth) {
    bar->Initialize(200);
    bar->UpdateBar(50);
    // From 1.0 down to 50 / 200 = 0.25 takes 0.15 seconds, so half a second is enough to finish.
    engine.Advance(0.5f);
    EXPECT_FLOAT_EQ(fill->Fill(), 0.25f);
}

TEST_F(HealthBarTest, AnInitialHealthOfZeroShowsAnEmptyBar) {
    bar->Initialize(0);
    // Dividing 0 by 0 would give no usable fill, so this case must end at 0.
    bar->UpdateBar(0);
    engine.Advance(0.5f);
    EXPECT_FLOAT_EQ(fill->Fill(), 0.0f);
}

TEST_F(HealthBarTest, ToggleShowsAndHidesTheContent) {
    bar->Initialize(100);
    bar->Toggle(false);
    EXPECT_FALSE(content->ActiveSelf());
    bar->Toggle(true);
    EXPECT_TRUE(content->ActiveSelf());
}

} // namespace
