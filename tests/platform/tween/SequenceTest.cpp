/*
 * Plays sequences frame by frame and checks both the tweened values and the order and time of
 * their callbacks. Advance moves the test's clock and then steps the tweens, while Mark makes
 * callbacks that log a name with that clock. Sequences are put together before their first step,
 * since a started one refuses changes. The tests go from timeline layout through loops and nesting
 * to completing, killing and misuse.
 */
#include "TweenFixture.h"
#include "platform/tween/TweenManager.h"
#include "support/LogCapture.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

using Events = std::vector<std::string>;

class SequenceTest : public TweenTest {
protected:
    // Logs `name` with the time of the frame in which it happened.
    TweenCallback Mark(const std::string& name) {
        // Writes the time in whole hundredths, so 1.25 s becomes "@125"; the added 0.5 rounds away
        // float error. The name is copied because the callback runs long after Mark has returned.
        return [this, name] {
            events.push_back(name + "@" + std::to_string(static_cast<int>(now * 100 + 0.5f)));
        };
    }
    void Advance(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the step, so an event carries the time at the end of its
            // frame, not the exact moment on the timeline.
            now += dt;
            Step(dt);
        }
    }

    float now = 0;
    Events events;
};

TEST_F(SequenceTest, AppendJoinInsertIntervalsAndCallbacksLandAtTheirTimes) {
    float x = 0, y = 0, z = 0, w = 0;
    Sequence seq = TweenManager::CreateSequence();
    seq.Append(Linear(x, 10, 1.0f))                       // 0 .. 1
        .Join(Linear(y, 10, 0.5f).OnComplete(Mark("y")))  // 0 .. 0.5
        .AppendInterval(0.5f)                             // 1 .. 1.5 empty
        .AppendCallback(Mark("cb1"))                      // 1.5
        .Append(Linear(z, 1, 1.0f).OnComplete(Mark("z"))) // 1.5 .. 2.5
        .Insert(0.25f, Linear(w, 1, 0.5f))                // 0.25 .. 0.75
        .InsertCallback(0.75f, Mark("cb2"))               // 0.75
        .PrependInterval(0.5f)                            // everything 0.5 later
        .OnStart(Mark("start"))
        .OnComplete(Mark("done"));
    // The last tween ends at 2.5, and the interval put in front adds 0.5.
    EXPECT_FLOAT_EQ(seq.Duration(), 3.0f);

    Advance(0.25f);
    // Still inside the leading interval, so nothing has moved, though OnStart has already fired in
    // this first frame.
    EXPECT_EQ(x, 0);
    Advance(0.25f); // 0.5
    EXPECT_NEAR(x, 0, 1e-4);
    Advance(0.25f); // 0.75
    // x began at 0.5, so a quarter of its run is over: 0.25 * 10 = 2.5. y runs twice as fast and
    // stands at 5.
    EXPECT_NEAR(x, 2.5f, 1e-4);
    EXPECT_NEAR(y, 5, 1e-4);
    EXPECT_NEAR(w, 0, 1e-4);
    Advance(0.25f); // 1.0
    EXPECT_NEAR(y, 10, 1e-4);
    EXPECT_NEAR(w, 0.5f, 1e-4);
    Advance(0.25f, 3); // 1.75
    EXPECT_NEAR(x, 10, 1e-4);
    EXPECT_EQ(z, 0);
    Advance(0.25f, 3); // 2.5
    EXPECT_NEAR(z, 0.5f, 1e-4);
    EXPECT_TRUE(seq.IsActive());
    Advance(0.25f, 2); // 3.0
    EXPECT_FLOAT_EQ(z, 1);
    EXPECT_FALSE(seq.IsActive());
    // Times include the shift of 0.5: cb2 was inserted at 0.75 and fires at 1.25, cb1 at 1.5 and
    // fires at 2.0. When z and the sequence end in the same frame, the child's callback comes
    // first.
    EXPECT_EQ(events, (Events{"start@25", "y@100", "cb2@125", "cb1@200", "z@300", "done@300"}));
}

TEST_F(SequenceTest, RestartLoopsRewindTheChildrenAndRepeatTheCallbacks) {
    float x = 0;
    Sequence seq = TweenManager::CreateSequence();
    seq.InsertCallback(0, Mark("begin"))
        .Append(Linear(x, 1, 1.0f))
        .AppendCallback(Mark("end"))
        .SetLoops(2)
        .OnStepComplete(Mark("step"));
    Advance(0.5f);
    EXPECT_NEAR(x, 0.5f, 1e-4);
    // One frame crosses the loop boundary. It finishes the first loop, rewinds x and plays half of
    // the second, so "end", "step" and "begin" all carry the same time.
    Advance(1.0f); // 1.5: second loop half way
    EXPECT_NEAR(x, 0.5f, 1e-4);
    Advance(0.5f);
    EXPECT_FLOAT_EQ(x, 1);
    // The callback at time 0 runs again at the start of the second loop, but not after the last
    // one.
    EXPECT_EQ(events, (Events{"begin@50", "end@150", "step@150", "begin@150", "end@200", "step@200"}));
}

TEST_F(SequenceTest, YoyoPlaysTheTimelineBackwardsThroughItsCallbacks) {
    float x = 0, y = 0;
    Sequence seq = TweenManager::CreateSequence();
    seq.InsertCallback(0, Mark("zero"))
        .Append(Linear(x, 10, 1.0f))
        .AppendCallback(Mark("middle"))
        .Append(Linear(y, 10, 1.0f))
        .SetLoops(2, LoopType::Yoyo);
    // One pass lasts 2 s. On the way back the position is 4 minus the elapsed time, so 2.5 s
    // stands at 1.5 and 3.5 s at 0.5.
    Advance(0.5f, 3); // 1.5
    EXPECT_NEAR(x, 10, 1e-4);
    EXPECT_NEAR(y, 5, 1e-4);
    Advance(0.5f, 2); // 2.5: back to the middle of y
    EXPECT_NEAR(y, 5, 1e-4);
    EXPECT_NEAR(x, 10, 1e-4);
    Advance(0.5f, 2); // 3.5: back inside x
    EXPECT_NEAR(y, 0, 1e-4);
    EXPECT_NEAR(x, 5, 1e-4);
    Advance(0.5f);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FALSE(seq.IsActive());
    // Going backwards, callbacks fire as the play head passes them again: "middle" at 4 - 1 = 3 s
    // and "zero" at the very end.
    EXPECT_EQ(events, (Events{"zero@50", "middle@100", "middle@300", "zero@400"}));
}

TEST_F(SequenceTest, NestedLoopingSequencePlaysBackwardsInsideAYoyo) {
    float x = 0;
    Sequence inner = TweenManager::CreateSequence();
    inner.Append(Linear(x, 1, 0.5f)).AppendCallback(Mark("lap")).SetLoops(2);
    Sequence outer = TweenManager::CreateSequence();
    outer.Append(inner).SetLoops(2, LoopType::Yoyo);
    // Two laps of 0.5 s fill one pass of the outer sequence. On the way back the position is 2
    // minus the elapsed time, so 1.25 s falls at 0.75 and 1.75 s at 0.25, each half way through a
    // lap.
    EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
    Advance(0.25f);
    EXPECT_NEAR(x, 0.5f, 1e-4);
    Advance(0.5f); // 0.75: inner's second lap, half way
    EXPECT_NEAR(x, 0.5f, 1e-4);
    Advance(0.5f); // 1.25: backwards through the second lap
    EXPECT_NEAR(x, 0.5f, 1e-4);
    Advance(0.5f); // 1.75: backwards across the lap boundary into the first lap
    EXPECT_NEAR(x, 0.5f, 1e-4);
    Advance(0.25f);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FALSE(outer.IsActive());
    // The lap callback sits at the inner loop's end (0.5 and 1.0 on the outer timeline): crossed
    // forwards in the frames ending at 0.75 and 1.25, where the play head only touches it before
    // turning, and backwards once, in the frame ending at 1.75.
    EXPECT_EQ(events, (Events{"lap@75", "lap@125", "lap@175"}));
}

TEST_F(SequenceTest, ChildDelayCountsInsideItsSlot) {
    // Grow, hold for the child's delay, shrink: 0.5 + (1 + 0.5).
    float scale = 1;
    Sequence seq = TweenManager::CreateSequence();
    // Both tweens work on the same value. The second must take its start value when it begins to
    // move, at 1.5 s; read at creation it would be 1.0 and there would be nothing to shrink.
    seq.Append(Linear(scale, 1.1f, 0.5f)).Append(Linear(scale, 1.0f, 0.5f).SetDelay(1.0f));
    EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
    Advance(0.5f);
    EXPECT_NEAR(scale, 1.1f, 1e-5);
    Advance(0.5f, 2);
    EXPECT_NEAR(scale, 1.1f, 1e-5) << "held during the delay";
    Advance(0.25f);
    // 1.75 s is half way through the shrink from 1.1 to 1.0.
    EXPECT_NEAR(scale, 1.05f, 1e-5);
    Advance(0.25f);
    EXPECT_NEAR(scale, 1.0f, 1e-5);
}

TEST_F(SequenceTest, CompleteRunsEveryChildToItsEndWithItsCallbacks) {
    float x = 0, y = 0;
    int target = 0;
    Sequence inner = TweenManager::CreateSequence();
    inner.Append(Linear(x, 1, 1.0f).OnComplete(Mark("x"))).AppendCallback(Mark("inner cb"));
    Sequence outer = TweenManager::CreateSequence();
    outer.Append(inner).Append(Linear(y, 2, 1.0f)).SetTarget(&target).OnComplete(Mark("outer"));
    EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);
    Advance(0.5f);
    EXPECT_NEAR(x, 0.5f, 1e-4);
    // Only the outer sequence carries the target and is counted; the inner one and the tweens
    // finish as part of it. Their callbacks run in timeline order, all marked 50 because the clock
    // does not move.
    EXPECT_EQ(TweenManager::Complete(&target), 1);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 2);
    EXPECT_FALSE(inner.IsActive());
    EXPECT_EQ(events, (Events{"x@50", "inner cb@50", "outer@50"}));
}

TEST_F(SequenceTest, KillByTargetStopsTheWholeSequenceSilentlyForItsChildren) {
    float x = 0;
    int target = 0, kills = 0, childKills = 0;
    Sequence seq = TweenManager::CreateSequence();
    Tween child = Linear(x, 1, 1.0f).OnKill([&] { ++childKills; });
    seq.Append(child).AppendCallback(Mark("never")).SetTarget(&target).OnKill([&] { ++kills; });
    Advance(0.5f);
    EXPECT_TRUE(child.IsActive());
    // The sequence's own OnKill runs, but its child's does not, even though the child's handle
    // turns inactive too. x stays where the last frame left it.
    EXPECT_EQ(TweenManager::Kill(&target), 1);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(childKills, 0);
    EXPECT_FALSE(child.IsActive());
    Advance(1.0f);
    EXPECT_NEAR(x, 0.5f, 1e-4);
    EXPECT_TRUE(events.empty());
}

TEST_F(SequenceTest, DestroyedTargetsSkipTheirChildOrKillTheSequence) {
    auto gone = std::make_shared<LifeToken>();
    float a = 0, b = 0;
    int owner = 0;
    Sequence seq = TweenManager::CreateSequence();
    // The token belongs to one child only. Once it is dead that child stops without OnComplete,
    // while the rest of the sequence plays on.
    seq.Append(Linear(a, 1, 1.0f).SetTarget(&owner, gone).OnComplete(Mark("a"))).Join(Linear(b, 1, 1.0f));
    Advance(0.5f);
    gone->alive = false;
    Advance(0.5f);
    EXPECT_NEAR(a, 0.5f, 1e-4) << "the destroyed child is left alone";
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_TRUE(events.empty());

    auto life = std::make_shared<LifeToken>();
    float c = 0;
    Sequence owned = TweenManager::CreateSequence();
    // Here the token belongs to the whole sequence, so its end takes everything along, and neither
    // OnComplete nor OnKill runs.
    owned.Append(Linear(c, 1, 1.0f)).SetTarget(&owner, life).OnComplete(Mark("owned")).OnKill(Mark("kill"));
    Advance(0.5f);
    life->alive = false;
    Advance(0.5f);
    EXPECT_FALSE(owned.IsActive());
    EXPECT_NEAR(c, 0.5f, 1e-4);
    EXPECT_TRUE(events.empty());
}

TEST_F(SequenceTest, CallbackKillingItsOwnSequenceStopsItAtOnce) {
    float x = 0;
    Sequence seq = TweenManager::CreateSequence();
    // The callback and the tween both sit at time 0. The kill takes effect before the tween gets
    // its share of the frame, so x is still exactly 0. The lambda refers to the local handle,
    // which must outlive the step.
    seq.AppendCallback([&seq] { seq.Kill(); }).Append(Linear(x, 1, 1.0f)).OnKill(Mark("kill"));
    Advance(0.5f);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(x, 0);
    EXPECT_EQ(events, (Events{"kill@50"}));
}

TEST_F(SequenceTest, MisuseIsLoggedAndIgnored) {
    testsupport::LogCapture log;
    float x = 0, y = 0;
    Tween running = Linear(x, 1, 1.0f);
    // Starts the tween, which is what makes it unfit to join a sequence below.
    Step(0.1f);
    Sequence seq = TweenManager::CreateSequence();
    Tween forever = Linear(y, 1, 1.0f).SetLoops(-1);
    // The first "forever" is accepted and cut to one loop. The second is refused because the tween
    // already has a place, and the last call because a sequence cannot hold itself.
    seq.Append(running).Append(forever).Append(forever).Append(seq);
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f) << "only the forever tween joined, for one loop";
    EXPECT_TRUE(log.Contains("a tween that has started or is in a sequence cannot join another sequence"));
    EXPECT_TRUE(log.Contains("a forever loop inside a sequence plays one loop"));
    EXPECT_TRUE(log.Contains("only a live tween other than the sequence itself can join a sequence"));

    forever.Kill();
    EXPECT_TRUE(forever.IsActive()) << "a tween inside a sequence is killed with it, not on its own";
    // The first step of the sequence closes it to changes, so the tween and the 5 s interval added
    // below leave its duration at 1.
    Step(0.1f);
    Tween late = Linear(x, 1, 1.0f);
    seq.Append(late).AppendInterval(5);
    EXPECT_TRUE(log.Contains("a sequence cannot change once it has started"));
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
    EXPECT_TRUE(late.IsActive()) << "a refused tween runs on its own";
}

TEST_F(SequenceTest, UnscaledSequenceRunsWhileGameTimeIsStopped) {
    float x = 0;
    bool called = false;
    Sequence seq = TweenManager::CreateSequence();
    seq.AppendInterval(0.5f)
        .AppendCallback([&] { called = true; })
        .Append(Linear(x, 1, 1.0f))
        .SetUpdate(true);
    for (int i = 0; i < 10; ++i) {
        // The scaled time is 0 and the unscaled time 0.1 per call. SetUpdate(true) picks the
        // second, so 1 s passes: 0.5 s of interval, then half of x.
        TweenManager::Update(0.0f, 0.1f);
    }
    EXPECT_TRUE(called);
    EXPECT_NEAR(x, 0.5f, 1e-4);
}

TEST_F(SequenceTest, EmptySequenceCompletesOnItsFirstUpdate) {
    int completed = 0;
    // The handle is dropped at once, so the sequence has to be kept going by the manager. With no
    // length it is finished and removed in one step.
    TweenManager::CreateSequence().OnComplete([&] { ++completed; });
    Step(0.01f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

} // namespace
} // namespace platform
