/*
 * Drives ScientificNumberAnimator in fixed frame steps and records each text it hands to its
 * callback. An update moves the shown value to a target over a number of seconds and, on reaching
 * it, raises UpdateComplete, which also runs the one-shot callbacks given to UpdateValue. The
 * tests cover replacing a running update, and deleting the animator or its host while work is
 * still pending.
 */
#include "data/scientific/ScientificNumberAnimator.h"

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace stompix {
namespace {

class ScientificNumberAnimatorTest : public testsupport::EngineTest {
protected:
    ScientificNumberAnimatorTest() {
        host = platform::GameObject::Create("Counter")->AddComponent<platform::Component>();
    }
    // The callback writes into the fixture's texts, not into the animator, so the recorded texts
    // can still be read after the animator is deleted.
    std::unique_ptr<ScientificNumberAnimator> Make(ScientificFloat value) {
        return std::make_unique<ScientificNumberAnimator>(
            *host, [this](const std::string& text) { texts.push_back(text); }, value);
    }
    platform::Component* host = nullptr;
    std::vector<std::string> texts;
};

TEST_F(ScientificNumberAnimatorTest, ShowsTheValueWithTheDefaultFormatter) {
    auto animator = Make(ScientificFloat(1.5f, 3));
    // The constructor already shows the value, before any frame has run.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.back(), "1.5k");
    // Changing the format shows the current value again at once; no step is needed for the new
    // text.
    animator->SetFormat([](const ScientificFloat& v) { return v.ToString(); });
    EXPECT_EQ(texts.back(), "1.5E+3");
}

TEST_F(ScientificNumberAnimatorTest, UpdateStepsTowardsTheTargetAndEndsOnIt) {
    auto animator = Make(ScientificFloat(1.0f, 3));
    int completed = 0;
    int raised = 0;
    animator->UpdateComplete.Subscribe([&] { ++raised; });
    animator->UpdateValue(ScientificFloat(3.0f, 3), 1.0f, [&] { ++completed; });

    // Two steps of 0.25 are half of the one-second update: 1000 + 0.5 * (3000 - 1000) = 2000.
    engine.Step(0.25f, 2);
    EXPECT_NEAR(static_cast<double>(animator->GetValue()), 2000.0, 1.0);
    EXPECT_EQ(texts.back(), "2k");
    EXPECT_EQ(completed, 0);

    // Five steps make 1.25 seconds, past the end. The value must stop exactly on the target and
    // the completion must run once, despite the surplus time.
    engine.Step(0.25f, 3);
    EXPECT_EQ(animator->GetValue(), ScientificFloat(3.0f, 3));
    EXPECT_EQ(texts.back(), "3k");
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(raised, 1);

    animator->Dispose(); // the one-shot handler is gone; the event still fires
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(raised, 2);
}

TEST_F(ScientificNumberAnimatorTest, ANewUpdateReplacesTheRunningOne) {
    auto animator = Make(ScientificFloat(1.0f, 2));
    int first = 0;
    int second = 0;
    animator->UpdateValue(ScientificFloat(5.0f, 2), 1.0f, [&] { ++first; });
    engine.Step(0.25f);
    animator->UpdateValue(ScientificFloat(2.0f, 2), 0.5f, [&] { ++second; });
    // Three steps are 0.75 seconds, enough for the 0.5-second replacement but not for the rest of
    // the first update, so a first update still running would show here.
    engine.Step(0.25f, 3);
    EXPECT_EQ(animator->GetValue(), ScientificFloat(2.0f, 2));
    EXPECT_EQ(texts.back(), "200");
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 1); // a replaced update's callback runs at the next completion
}

TEST_F(ScientificNumberAnimatorTest, DestroyingTheAnimatorOrItsHostStopsTheUpdate) {
    auto animator = Make(ScientificFloat(1.0f, 2));
    animator->UpdateValue(ScientificFloat(5.0f, 2), 1.0f);
    engine.Step(0.25f);
    // The one-second update still has 0.75 seconds to go. The four steps after this would reach
    // the deleted animator if its update were still scheduled.
    animator.reset();
    engine.Step(0.25f, 4);

    auto other = Make(ScientificFloat(1.0f, 2));
    other->UpdateValue(ScientificFloat(5.0f, 2), 1.0f);
    platform::GameObject::Destroy(&host->gameObject());
    engine.Step(0.25f); // the object is gone at the end of this frame
    const size_t shown = texts.size();
    engine.Step(0.25f, 4);
    EXPECT_EQ(texts.size(), shown);
}

TEST_F(ScientificNumberAnimatorTest, AnAnimatorMayBeDeletedInItsOwnCompletionHandler) {
    // Two updates waiting on one completion: the first handler deletes the animator.
    auto animator = Make(ScientificFloat(1.0f, 2));
    int later = 0;
    // The second UpdateValue replaces this update but keeps its callback, so both callbacks wait
    // on one completion. The reset then destroys the event while it is being raised, and the
    // raising code must not touch the animator afterwards.
    animator->UpdateValue(ScientificFloat(5.0f, 2), 1.0f, [&] { animator.reset(); });
    animator->UpdateValue(ScientificFloat(2.0f, 2), 0.5f, [&] { ++later; });
    engine.Step(0.25f, 3);
    EXPECT_EQ(animator, nullptr);
    EXPECT_EQ(later, 0) << "the second handler belonged to the deleted animator";
    EXPECT_EQ(texts.back(), "200");
    engine.Step(0.25f, 2); // nothing of the animator runs any more
}

} // namespace
} // namespace stompix
