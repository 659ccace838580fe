/*
 * Drives the full-screen cover through its fade-in and fade-out and checks visibility, alpha and
 * callbacks, including calls that interrupt a running fade. Make builds a cover with a 0.5 s
 * fade-in and a 1 s fade-out, and Alpha reads the image's opacity. The last test checks that only
 * the first cover stays as the shared instance.
 */
#include "flow/CrossfadeBehaviour.h"

#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using stompix::CrossfadeBehaviour;

class CrossfadeTest : public testsupport::EngineTest {
protected:
    CrossfadeBehaviour* Make() {
        auto* go = GameObject::Create("Crossfade");
        go->AddComponent<Image>()->SetColor(Color(0.1f, 0.2f, 0.3f, 1));
        auto* fade = go->AddComponent<CrossfadeBehaviour>();
        fade->CrossfadeIn = 0.5f;
        fade->CrossfadeOut = 1.0f;
        return fade;
    }
    float Alpha(CrossfadeBehaviour* fade) { return fade->Image()->GetColor().w; }
};

TEST_F(CrossfadeTest, HiddenAtRestThenFadesInAndOutOnRealTime) {
    testsupport::LogCapture log;
    CrossfadeBehaviour* fade = Make();
    EXPECT_EQ(CrossfadeBehaviour::Instance(), fade);
    EXPECT_FALSE(fade->gameObject().ActiveSelf());
    Time::SetTimeScale(0.05f);
    int covered = 0;
    fade->BeginTransition([&] { ++covered; });
    EXPECT_TRUE(fade->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha(fade), 0.0f);
    // At this time scale 0.6 s would count as only 0.03 s of game time, so full cover here proves
    // that the fade ignores the scale.
    engine.Advance(0.6f);
    EXPECT_EQ(covered, 1);
    EXPECT_FLOAT_EQ(Alpha(fade), 1.0f);
    int cleared = 0;
    fade->EndTransition([&] { ++cleared; });
    engine.Advance(1.1f);
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(fade->gameObject().ActiveSelf());
    EXPECT_TRUE(log.Contains("Begin TRANSITION"));
    EXPECT_TRUE(log.Contains("End TRANSITION"));
}

TEST_F(CrossfadeTest, AnEndFromAHalfCoveredScreenTakesHalfTheTime) {
    CrossfadeBehaviour* fade = Make();
    fade->BeginTransition(nullptr);
    engine.Advance(0.25f, 0.005f);
    const float alpha = Alpha(fade);
    EXPECT_NEAR(alpha, 0.5f, 0.05f);
    // Ending completes the fade-in first, so the fade-out starts from full cover.
    int cleared = 0;
    fade->EndTransition([&] { ++cleared; });
    engine.Advance(0.9f, 0.005f);
    // The fade-out takes its full second: not done after 0.9 s, done by 1.1 s. Starting from alpha
    // 0.5 would have ended it sooner.
    EXPECT_EQ(cleared, 0);
    engine.Advance(0.2f, 0.005f);
    EXPECT_EQ(cleared, 1);
}

TEST_F(CrossfadeTest, BeginDuringAFadeOutCompletesItFirstThenFadesInFromClear) {
    CrossfadeBehaviour* fade = Make();
    fade->BeginTransition(nullptr);
    engine.Advance(0.6f);
    int cleared = 0;
    fade->EndTransition([&] { ++cleared; });
    engine.Advance(0.3f);
    int covered = 0;
    fade->BeginTransition([&] { ++covered; });
    // No step has run since BeginTransition, so the old fade's callback is called inside that
    // call. The object is active and clear again, ready for the new fade-in.
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(fade->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha(fade), 0.0f);
    engine.Advance(0.6f);
    EXPECT_EQ(covered, 1);
}

TEST_F(CrossfadeTest, ASecondCrossfadeDestroysItself) {
    CrossfadeBehaviour* first = Make();
    CrossfadeBehaviour* second = Make();
    // The Ref turns null once the object is destroyed, whereas the raw pointer would dangle, so
    // the check after the step must go through it.
    Ref<GameObject> secondObject(&second->gameObject());
    engine.Step(0.01f);
    EXPECT_EQ(CrossfadeBehaviour::Instance(), first);
    EXPECT_FALSE(secondObject);
}

} // namespace
