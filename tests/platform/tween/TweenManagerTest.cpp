/*
 * Drives the tween manager with fixed frame times and compares the tweened locals with values
 * worked out by hand. A tween reads its start through a getter, writes through a setter and
 * reports through callbacks, so the tests capture locals by reference and count the calls. Between
 * steps a test acts on tweens through handles or targets; several tests do the same from inside a
 * callback, while an update or a sweep is still under way. The manager is static state shared by
 * the tests, which the fixture clears around each one.
 */
#include "platform/tween/TweenManager.h"

#include "TweenFixture.h"
#include "support/LogCapture.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST_F(TweenTest, FloatTweenRunsItsDurationAndCompletesOnce) {
    float value = 2;
    int completed = 0;
    int killed = 0;
    Tween t = Linear(value, 10, 1.0f).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(value, 2) << "nothing is written before the first Update";
    Step(0.25f);
    // A quarter of the way from 2 to 10: 2 + 0.25 * 8 = 4.
    EXPECT_NEAR(value, 4, 1e-4);
    Step(0.5f);
    EXPECT_NEAR(value, 8, 1e-4);
    EXPECT_EQ(completed, 0);
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(completed, 1);
    // OnKill also runs when a tween finishes by itself, not only after a call to Kill.
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(t.IsActive());
    Step(0.25f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float value = 0;
    TweenManager::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    Step(0.5f);
    // OutQuad is 1 - (1 - t)^2, so half the time gives 1 - 0.25 = 0.75; linear would give 0.5.
    EXPECT_NEAR(value, 0.75f, 1e-5);
}

TEST_F(TweenTest, ManySmallFrameStepsEndOnTheDurationNotAFrameLate) {
    float value = 0;
    int completed = 0;
    Linear(value, 1, 1.0f).OnComplete([&] { ++completed; });
    // 1/60 has no exact float value, so sixty of them may add up to slightly less than 1. The end
    // test has to tolerate that, or completion would slip to the 61st frame.
    Step(1.0f / 60.0f, 59);
    EXPECT_EQ(completed, 0);
    Step(1.0f / 60.0f);
    EXPECT_EQ(completed, 1);
    float other = 0;
    completed = 0;
    Linear(other, 1, 0.7f).OnComplete([&] { ++completed; });
    // The same rounding risk with other numbers: seven steps of 0.1 against a duration of 0.7.
    Step(0.1f, 7);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DelayHoldsTheStartAndReadsTheStartValueWhenItEnds) {
    float value = 0;
    int started = 0;
    Linear(value, 10, 1.0f).SetDelay(0.5f).OnStart([&] { ++started; });
    Step(0.25f);
    value = 4; // changed during the delay: the tween starts from here
    // This step uses up the delay exactly, so the tween starts but has made no progress yet.
    Step(0.25f);
    EXPECT_EQ(started, 1);
    EXPECT_FLOAT_EQ(value, 4);
    Step(0.5f);
    // Half way from 4 to 10. A start value read at creation would give 5 here.
    EXPECT_NEAR(value, 7, 1e-4);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(started, 1);
}

TEST_F(TweenTest, ZeroDurationTweenSetsTheEndOnTheNextUpdate) {
    float value = 1;
    bool done = false;
    Linear(value, 5, 0.0f).OnComplete([&] { done = true; });
    EXPECT_FLOAT_EQ(value, 1);
    // With no duration there is no fraction of time to compute; any step has to land on the end
    // and complete.
    Step(0.01f);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_TRUE(done);
}

// One row of the loop table: how a linear tween from 0 to 10 repeats, and what it must show part
// way and after its end.
struct LoopCase {
    LoopType type;
    int loops;
    float valueAt2_5; // after 2.5 s of 1 s loops from 0 to 10
    float endValue;
};

TEST_F(TweenTest, LoopsRestartOrYoyoAndEndOnTheRightValue) {
    const LoopCase cases[] = {
        {LoopType::Restart, 3, 5, 10},
        {LoopType::Yoyo, 3, 5, 10}, // third loop goes out again
        {LoopType::Yoyo, 4, 5, 0},  // even count: back at the start
        {LoopType::Yoyo, 2, 0, 0},
    };
    for (const LoopCase& c : cases) {
        // Drops any tween left by a failed row, since its callbacks refer to locals of that row
        // which no longer exist.
        TweenManager::Clear();
        float value = 0;
        int steps = 0;
        int completed = 0;
        Linear(value, 10, 1.0f).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
            ++completed;
        });
        Step(0.5f);
        EXPECT_NEAR(value, 5, 1e-4);
        Step(1.0f); // 1.5 s: second loop, half way
        EXPECT_NEAR(value, 5, 1e-4) << "the second loop is half way in both directions";
        Step(1.0f); // 2.5 s
        // Rows with three or four loops are half way through their third; the two-loop yoyo ended
        // at 2 s and stays at 0.
        EXPECT_NEAR(value, c.valueAt2_5, 1e-4) << c.loops;
        Step(0.5f, 4); // 4.5 s, past every case's end
        EXPECT_FLOAT_EQ(value, c.endValue) << c.loops;
        // The last loop counts as a step too, so the count equals the number of loops, not one
        // less.
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, YoyoPlaysTheEaseBackwards) {
    float value = 0;
    // The way back evaluates the ease at 1 - t. Starting the ease afresh from the end would give 1
    // - 0.75^2 = 0.4375 at 1.75 s instead of 0.0625.
    TweenManager::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
        .SetEase(Ease::InQuad)
        .SetLoops(2, LoopType::Yoyo);
    Step(0.25f);
    EXPECT_NEAR(value, 0.0625f, 1e-5);
    Step(1.5f); // 1.75 s: a quarter of the way back = the mirror of 0.25
    EXPECT_NEAR(value, 0.0625f, 1e-5);
}

TEST_F(TweenTest, ForeverLoopRunsUntilKilledAndCompletesItsCurrentLoop) {
    float value = 0;
    int steps = 0;
    bool completed = false;
    Tween t =
        Linear(value, 10, 0.5f).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] { ++steps; }).OnComplete([&] {
            completed = true;
        });
    Step(0.1f, 1007); // 100.7 s: 201 loops done, the 202nd (backward) 40 % of the way
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(steps, 201);
    // 100.7 / 0.5 = 201.4 loops, and 40 % back from 10 is 6. The tolerance is wide because the
    // rounding of 1007 float steps adds up.
    EXPECT_NEAR(value, 6, 1e-2);
    // An endless tween has no last loop to jump to, so completing it finishes the loop in
    // progress.
    t.Complete();
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(value, 0) << "the backward loop ends at the start value";
}

TEST_F(TweenTest, LargeFrameCrossingSeveralLoopsReportsEachOne) {
    float value = 0;
    int steps = 0;
    Linear(value, 1, 0.1f).SetLoops(5).OnStepComplete([&] { ++steps; });
    // 0.35 s is three and a half loops: three ends are crossed in a single update and each is
    // reported. The next step overshoots by far but reports just the two that remain.
    Step(0.35f);
    EXPECT_EQ(steps, 3);
    Step(1.0f);
    EXPECT_EQ(steps, 5);
    EXPECT_FLOAT_EQ(value, 1);
}

TEST_F(TweenTest, KillByTargetStopsWhereItIsOrCompletes) {
    float a = 0, b = 0, c = 0;
    int aComplete = 0, aKill = 0, bComplete = 0, cComplete = 0;
    // Only the addresses of these ints matter: they are the keys by which tweens are grouped.
    int targetA = 0, targetB = 0;
    Linear(a, 10, 1).SetTarget(&targetA).OnComplete([&] { ++aComplete; }).OnKill([&] { ++aKill; });
    Linear(b, 10, 1).SetTarget(&targetA).OnComplete([&] { ++bComplete; });
    Linear(c, 10, 1).SetTarget(&targetB).OnComplete([&] { ++cComplete; });
    Step(0.5f);
    EXPECT_TRUE(TweenManager::IsTweening(&targetA));

    // The result is the number of tweens ended, here a and b.
    EXPECT_EQ(TweenManager::Kill(&targetA), 2);
    EXPECT_NEAR(a, 5, 1e-4);
    EXPECT_EQ(aComplete, 0);
    EXPECT_EQ(aKill, 1);
    EXPECT_FALSE(TweenManager::IsTweening(&targetA));
    Step(0.25f);
    EXPECT_NEAR(a, 5, 1e-4) << "a killed tween writes nothing more";
    // c has run 0.5 + 0.25 s by now, unaffected by the kill of the other target.
    EXPECT_NEAR(c, 7.5f, 1e-4) << "other targets keep running";

    // No Update has seen this tween yet. Killing with true still writes its end value and runs
    // OnComplete.
    Linear(a, 20, 1).SetTarget(&targetA).OnComplete([&] { ++aComplete; });
    EXPECT_EQ(TweenManager::Kill(&targetA, true), 1) << "a tween created this frame is killed too";
    EXPECT_FLOAT_EQ(a, 20);
    EXPECT_EQ(aComplete, 1);

    EXPECT_EQ(TweenManager::Complete(&targetB), 1);
    EXPECT_FLOAT_EQ(c, 10);
    EXPECT_EQ(cComplete, 1);
    EXPECT_EQ(TweenManager::Kill(&targetB), 0);

    // An unset target field must not reach the tweens that have no target.
    float untargeted = 0;
    Linear(untargeted, 1, 1);
    const int* unset = nullptr;
    EXPECT_EQ(TweenManager::Kill(unset), 0);
    EXPECT_FALSE(TweenManager::IsTweening(nullptr));
    EXPECT_EQ(TweenManager::ActiveCount(), 1);
}

TEST_F(TweenTest, TweenStartedByACompletionDuringKillByTargetSurvivesIt) {
    // A fade whose completion starts the next fade on the same image, completed from outside.
    Color image(1, 1, 1, 0);
    Tween next;
    // Tweens the whole colour to a copy that differs in alpha alone, with the image's address as
    // target, so successive fades share one target.
    const auto fade = [&](float alpha) {
        return TweenManager::To([&] { return image; }, [&](const Color& c) { image = c; },
                                WithAlpha(image, alpha), 1.0f)
            .SetTarget(&image);
    };
    fade(1.0f).OnComplete([&] { next = fade(0.0f); });
    Step(0.5f);
    // The callback adds a tween with the same target while the sweep runs. A result of 1 and a
    // live next show that the sweep passes over tweens made after it began.
    EXPECT_EQ(TweenManager::Complete(&image), 1);
    EXPECT_FLOAT_EQ(image.w, 1);
    EXPECT_TRUE(next.IsActive());
    Step(0.5f);
    EXPECT_NEAR(image.w, 0.25f, 1e-4) << "OutQuad half way from 1 to 0";

    int kills = 0;
    Tween spawned;
    Linear(image.x, 0, 1).OnKill([&] {
        ++kills;
        spawned = Linear(image.y, 0, 1);
    });
    // This also ends the fade held by next, but that one has no OnKill, so kills still rises by 1
    // only.
    TweenManager::KillAll();
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(spawned.IsActive()) << "created by a kill callback, after the sweep began";
}

TEST_F(TweenTest, KillAllEndsEverythingIncludingDelayedCalls) {
    float a = 0, b = 0;
    int calls = 0, kills = 0;
    Tween ta = Linear(a, 1, 1).OnKill([&] { ++kills; });
    Step(0.1f);
    // The first tween has already been through an update, while this one and the delayed call have
    // not; KillAll must reach both kinds.
    Tween tb = Linear(b, 1, 1).OnKill([&] { ++kills; });
    Tween d = TweenManager::DelayedCall(0.5f, [&] { ++calls; });
    EXPECT_EQ(TweenManager::ActiveCount(), 3);
    EXPECT_EQ(TweenManager::KillAll(), 3);
    // The delayed call was given no OnKill, hence 2 kills for 3 ended tweens.
    EXPECT_EQ(kills, 2);
    // A handle tests false once its tween is gone.
    EXPECT_FALSE(ta || tb || d);
    Step(1.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);

    Linear(a, 7, 1);
    TweenManager::DelayedCall(3, [&] { ++calls; });
    EXPECT_EQ(TweenManager::KillAll(true), 2);
    EXPECT_FLOAT_EQ(a, 7);
    EXPECT_EQ(calls, 1) << "completing a delayed call runs it";
}

TEST_F(TweenTest, HandleOfAFinishedTweenNeverReachesTheRecordThatReusesItsSlot) {
    float a = 0, b = 0;
    Tween old = Linear(a, 1, 0.1f);
    // Runs past the 0.1 s duration, so the tween ends and its slot becomes free for the next one.
    Step(0.2f);
    ASSERT_FALSE(old.IsActive());
    Tween fresh = Linear(b, 1, 1);
    // With equal indices, the index alone cannot tell the old handle from the new; the calls below
    // rely on the manager telling them apart.
    EXPECT_EQ(fresh.Id().index, old.Id().index) << "the slot is reused";
    old.Kill();
    old.SetTimeScale(5).SetEase(Ease::InExpo).Pause();
    EXPECT_TRUE(fresh.IsPlaying());
    Step(0.5f);
    // Any stale call getting through would show here: a scale of 5 would have finished the tween,
    // Pause would leave 0, and InExpo would lie far below 0.5.
    EXPECT_NEAR(b, 0.5f, 1e-4);
    EXPECT_EQ(Tween().TimeScale(), 0.0f);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheGameTimeScale) {
    float scaled = 0, unscaled = 0;
    int scaledCalls = 0, realCalls = 0;
    Linear(scaled, 1, 1);
    // SetUpdate(true) makes the tween advance by the second argument of Update, real time, instead
    // of the first.
    Linear(unscaled, 1, 1).SetUpdate(true);
    TweenManager::DelayedCall(0.5f, [&] { ++scaledCalls; });
    TweenManager::DelayedCall(
        0.5f, [&] { ++realCalls; }, true);
    // Slow motion at 5 %: game time moves 0.005 s per 0.1 s of real time.
    for (int i = 0; i < 5; ++i) {
        TweenManager::Update(0.1f * 0.05f, 0.1f);
    }
    EXPECT_NEAR(scaled, 0.025f, 1e-4);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4);
    // Game time has reached 5 * 0.005 = 0.025 s of the 0.5 s wait, while real time has reached the
    // full 0.5 s.
    EXPECT_EQ(scaledCalls, 0);
    EXPECT_EQ(realCalls, 1);
}

TEST_F(TweenTest, PerTweenTimeScaleCanItselfBeTweened) {
    float value = 0;
    Tween t = Linear(value, 100, 100).SetTimeScale(2);
    Step(1.0f);
    // One second at scale 2 counts as two, and the tween moves one unit per second of its own
    // time.
    EXPECT_NEAR(value, 2, 1e-4);
    TweenManager::ToTimeScale(t, 0, 1).SetEase(Ease::Linear);
    Step(0.5f); // scale goes 2 -> 1 during this frame; this frame ran at 2 (scale read first)
    EXPECT_NEAR(t.TimeScale(), 1, 1e-4);
    Step(0.5f);
    EXPECT_NEAR(t.TimeScale(), 0, 1e-4);
    // The scale tween has ended at 0 by now, so the value can be compared across a further full
    // second.
    const float held = value;
    Step(1.0f);
    EXPECT_FLOAT_EQ(value, held) << "time scale 0 holds the tween";
    t.Kill();
    // The handle no longer refers to a live tween, so there is no scale to drive, yet the new
    // tween must run on without trouble.
    Tween scaler = TweenManager::ToTimeScale(t, 3, 1);
    Step(0.5f);
    EXPECT_TRUE(scaler.IsActive()) << "tweening the scale of a gone tween is harmless";
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenSilently) {
    // The token is shared with the tween, and its flag says whether the target still exists. The
    // test clears it by hand to play the part of a dying owner.
    auto life = std::make_shared<LifeToken>();
    float value = 0;
    int writes = 0, callbacks = 0;
    int owner = 0;
    TweenManager::To([&] { return value; },
                     [&](float v) {
                         value = v;
                         ++writes;
                     },
                     1.0f, 1.0f)
        .SetTarget(&owner, life)
        .OnComplete([&] { ++callbacks; })
        .OnKill([&] { ++callbacks; });
    Step(0.1f);
    EXPECT_EQ(writes, 1);
    life->alive = false;
    Step(0.1f);
    EXPECT_EQ(writes, 1);
    // Neither OnComplete nor OnKill runs, because a callback might use the object that has just
    // died.
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(TweenManager::IsTweening(&owner));
}

TEST_F(TweenTest, ObjectTargetsBringTheirOwnLifeToken) {
    struct Thing : Object {
        float alpha = 1;
    };
    auto thing = std::make_unique<Thing>();
    Thing* raw = thing.get();
    // Because Thing derives from Object, SetTarget needs no separate token. The raw pointer in
    // both lambdas is usable only while thing lives.
    TweenManager::To([raw] { return raw->alpha; }, [raw](float a) { raw->alpha = a; }, 0.0f, 1.0f)
        .SetTarget(raw);
    Step(0.5f);
    EXPECT_TRUE(TweenManager::IsTweening(raw));
    thing.reset(); // the setter would now write to freed memory
    Step(0.5f);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensDuringUpdate) {
    float a = 0, b = 0, c = 0;
    Tween tb;
    Tween tc;
    int bUpdates = 0;
    bool aCompleted = false;
    // a kills b (later in the update order) on its first update: b never writes.
    Linear(a, 1, 1).OnUpdate([&] { tb.Kill(); }).OnComplete([&] { aCompleted = true; });
    // The callback above captured tb by reference while it was still empty; it is assigned here,
    // before the first Step can run that callback.
    tb = Linear(b, 1, 1).OnUpdate([&] { ++bUpdates; });
    Step(0.5f);
    EXPECT_EQ(bUpdates, 0);
    EXPECT_FALSE(tb.IsActive());

    // A tween created from a callback waits for the next Update.
    Linear(a, 2, 0.5f).OnUpdate([&] {
        // OnUpdate runs again on later frames; the check keeps it from creating another tween
        // while tc is alive.
        if (!tc) {
            tc = Linear(c, 1, 1);
        }
    });
    Step(0.1f);
    EXPECT_TRUE(tc.IsActive());
    EXPECT_EQ(c, 0);
    Step(0.1f);
    // Only the second step counts for c: 0.1 s of a 1 s tween.
    EXPECT_NEAR(c, 0.1f, 1e-4);
    EXPECT_FALSE(aCompleted) << "two tweens write a; the first is still running";
}

TEST_F(TweenTest, TweenKillingItselfFromItsOwnCallbacks) {
    float value = 0;
    int completes = 0, kills = 0;
    Tween self;
    // The callbacks refer to self, which gets its handle when the chain returns. That is early
    // enough, as none of them runs before Step.
    self = Linear(value, 1, 1)
               .OnUpdate([&] {
                   if (value > 0.25f) {
                       self.Kill();
                   }
               })
               .OnComplete([&] { ++completes; })
               .OnKill([&] {
                   ++kills;
                   self.Kill(); // already gone: no-op
               });
    // The updates give 0.2, then 0.4, which passes 0.25 and kills the tween, so the third step
    // writes nothing.
    Step(0.2f, 3);
    EXPECT_NEAR(value, 0.4f, 1e-4);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);

    // Completing itself from OnStart, and killing everything from OnComplete.
    float other = 0;
    int otherKills = 0;
    Linear(other, 1, 10).OnKill([&] { ++otherKills; });
    Tween t = Linear(value, 5, 1);
    // t completes before making any progress, and its OnComplete then kills everything while the
    // manager is still inside Update, the long tween created before it included.
    t.OnStart([t]() mutable { t.Complete(); }).OnComplete([] { TweenManager::KillAll(); });
    Step(0.1f);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(otherKills, 1);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

TEST_F(TweenTest, CompletingFromItsOwnUpdateEndsItOnceWithoutRecursing) {
    // Both ways of completing, called from every OnUpdate, the completion's own included.
    for (const bool viaKill : {false, true}) {
        SCOPED_TRACE(viaKill ? "Kill(true)" : "Complete()");
        float value = 0;
        int updates = 0, completes = 0, kills = 0;
        Tween self;
        // Completing writes the end value and so raises OnUpdate again, which asks for completion
        // again. That nested request must do nothing, or the calls would never end.
        self = Linear(value, 1, 1)
                   .OnUpdate([&] {
                       ++updates;
                       if (viaKill) {
                           self.Kill(true);
                       } else {
                           self.Complete();
                       }
                   })
                   .OnComplete([&] { ++completes; })
                   .OnKill([&] { ++kills; });
        Step(0.1f);
        EXPECT_FLOAT_EQ(value, 1);
        EXPECT_EQ(updates, 2) << "the frame's update and the completion's";
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(kills, 1);
        EXPECT_FALSE(self.IsActive());
    }
}

TEST_F(TweenTest, AThrowingCallbackIsReportedAndEveryTweenGoesOn) {
    testsupport::LogCapture log;
    float a = 0, b = 0, c = 0;
    int completes = 0;
    // The value is written before OnUpdate runs, so a still advances although its callback throws
    // on each frame.
    Linear(a, 1, 0.3f).OnUpdate([] { throw std::runtime_error("update broke"); }).OnComplete([&] {
        ++completes;
        throw std::runtime_error("complete broke");
    });
    TweenManager::To([] { return 0.0f; }, [](float) { throw std::logic_error("setter broke"); }, 1.0f, 0.3f);
    // Throws an int, which is not a std::exception and has no message to log, hence the report of
    // an unknown exception.
    TweenManager::To([]() -> float { throw 7; }, [&c](float v) { c = v; }, 1.0f, 0.3f).SetEase(Ease::Linear);
    Linear(b, 1, 0.3f);
    Step(0.1f);
    EXPECT_NEAR(a, 0.1f / 0.3f, 1e-4);
    EXPECT_NEAR(b, 0.1f / 0.3f, 1e-4) << "a tween after the throwing ones runs in the same frame";
    EXPECT_NEAR(c, 0.1f / 0.3f, 1e-4) << "a failed getter leaves the start at 0";
    EXPECT_EQ(log.Count("Tween: OnUpdate failed: update broke"), 1);
    EXPECT_EQ(log.Count("Tween: a setter failed: setter broke"), 1);
    // One step has run, so each failure is logged once. The getter's start value is read on that
    // first step.
    EXPECT_EQ(log.Count("Tween: a getter failed with an unknown exception"), 1);
    for (const auto& line : log.lines) {
        EXPECT_EQ(line.severity, LogSeverity::Exception) << line.text;
    }
    // Later frames are not frozen: everything runs to its end and completes.
    Step(0.1f, 3);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 1);
    // The counter rises before the throw, so a completion repeated after the failure would show up
    // as 2.
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(log.Count("complete broke"), 1);
    // Tweens whose callbacks or setter throw are also removed at their end instead of staying
    // behind.
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
    float d = 0;
    Linear(d, 1, 0.1f);
    Step(0.1f, 2);
    EXPECT_FLOAT_EQ(d, 1);
}

TEST_F(TweenTest, UpdateFromInsideACallbackIsIgnored) {
    testsupport::LogCapture log;
    float value = 0;
    // If the nested call took effect, its 10 s would finish this 1 s tween at once; the value of
    // 0.1 shows that it did not.
    Linear(value, 1, 1).OnUpdate([] { TweenManager::Update(10, 10); });
    Step(0.1f);
    EXPECT_NEAR(value, 0.1f, 1e-4);
    EXPECT_TRUE(log.Contains("Update called from inside a tween callback"));
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsTime) {
    std::vector<std::string> order;
    TweenManager::DelayedCall(0.3f, [&] { order.push_back("call"); }).OnComplete([&] {
        order.push_back("complete");
    });
    Step(0.1f, 2);
    EXPECT_TRUE(order.empty());
    // These steps run past the 0.3 s, so a call repeated on later frames would appear in the list.
    Step(0.1f, 3);
    EXPECT_EQ(order, (std::vector<std::string>{"call", "complete"}));
    Tween cancelled = TweenManager::DelayedCall(0.1f, [&] { order.push_back("never"); });
    cancelled.Kill();
    Step(0.2f);
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(TweenTest, IntVectorColourAndRotationTweens) {
    int coins = 0;
    Vec2 anchor(0, 225);
    Vec3 pos(0);
    Color color(1, 1, 1, 0);
    Quat rot = math::Identity();
    TweenManager::To([&] { return coins; }, [&](int v) { coins = v; }, 1001, 1.0f).SetEase(Ease::Linear);
    TweenManager::To([&] { return anchor; }, [&](const Vec2& v) { anchor = v; }, Vec2(0, 0), 1.0f)
        .SetEase(Ease::Linear);
    TweenManager::To([&] { return pos; }, [&](const Vec3& v) { pos = v; }, Vec3(2, 4, 6), 1.0f)
        .SetEase(Ease::Linear);
    TweenManager::To([&] { return color; }, [&](const Color& c) { color = c; }, WithAlpha(color, 0.7f), 1.0f)
        .SetEase(Ease::Linear);
    // 350 degrees of yaw is 10 degrees the other way round: the tween takes the short way.
    TweenManager::To([&] { return rot; }, [&](const Quat& q) { rot = q; }, math::Euler(0, 350, 0), 1.0f)
        .SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_EQ(coins, 501) << "500.5 rounds to a whole count";
    EXPECT_NEAR(anchor.y, 112.5f, 1e-3);
    EXPECT_NEAR(pos.z, 3, 1e-4);
    // Linear half way: alpha goes from 0 to 0.7, so 0.35.
    EXPECT_NEAR(color.w, 0.35f, 1e-4);
    // Half of the short way, -10 degrees, is -5; the long way round would stand at 175.
    EXPECT_NEAR(math::Angle(rot, math::Euler(0, -5, 0)), 0, 0.05f);
    Step(0.5f);
    EXPECT_EQ(coins, 1001);
    // A yaw of 350 and one of -10 are the same orientation, so the end matches although the tween
    // turned backwards.
    EXPECT_NEAR(math::Angle(rot, math::Euler(0, 350, 0)), 0, 0.05f);
}

TEST_F(TweenTest, FromToDrivesAValueWithoutAGetter) {
    float strength = -1;
    int rank = 12;
    TweenManager::FromTo(0.0f, 8.0f, 8.0f, [&](float v) { strength = v; }).SetEase(Ease::OutCubic);
    TweenManager::FromTo(rank, 9, 3.0f, [&](int v) { rank = v; }).SetEase(Ease::Linear);
    Step(4.0f);
    // OutCubic at half time is 1 - 0.5^3 = 0.875. The start is the given 0; the -1 in strength is
    // never read.
    EXPECT_NEAR(strength, 8 * 0.875f, 1e-4);
    EXPECT_EQ(rank, 9);
}

TEST_F(TweenTest, RelativeAndFrom) {
    float x = 10;
    // The end value is taken as an offset from the start: 10 + 5 = 15.
    Linear(x, 5, 1).SetRelative();
    Step(1);
    EXPECT_FLOAT_EQ(x, 15);

    // From: jumps to the given value at once and tweens back to where it was.
    float angle = 0;
    Linear(angle, 5, 1).From();
    EXPECT_FLOAT_EQ(angle, 5);
    Step(0.5f);
    EXPECT_NEAR(angle, 2.5f, 1e-4);
    Step(0.5f);
    EXPECT_FLOAT_EQ(angle, 0);

    float y = 100;
    // Relative first gives the end 100 - 20 = 80, then From swaps the two, so the tween jumps to
    // 80 and returns to 100.
    Linear(y, -20, 1).SetRelative().From();
    EXPECT_FLOAT_EQ(y, 80);
    Step(1);
    EXPECT_FLOAT_EQ(y, 100);

    int shown = 0;
    // Without a getter, From swaps the two given values, and the setter is called at once with 10.
    TweenManager::FromTo(0, 10, 1, [&](int v) { shown = v; }).SetEase(Ease::Linear).From();
    EXPECT_EQ(shown, 10);
    Step(1);
    EXPECT_EQ(shown, 0);
}

TEST_F(TweenTest, SnappingWritesWholeNumbers) {
    Vec3 pos(0);
    TweenManager::To([&] { return pos; }, [&](const Vec3& v) { pos = v; }, Vec3(-300, 0, 0), 1.0f)
        .SetEase(Ease::Linear)
        .SetSnapping();
    Step(0.3333f);
    // -300 * 0.3333 is -99.99, which snapping rounds to -100.
    EXPECT_FLOAT_EQ(pos.x, -100);
}

TEST_F(TweenTest, PausedTweenHoldsUntilPlayed) {
    float value = 0;
    Tween t = Linear(value, 1, 1);
    Step(0.25f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    Step(0.5f);
    EXPECT_NEAR(value, 0.25f, 1e-4);
    t.Play();
    Step(0.25f);
    // The 0.5 s spent paused does not count: 0.25 + 0.25 s have been played.
    EXPECT_NEAR(value, 0.5f, 1e-4);
}

TEST_F(TweenTest, LinearPathWalksWaypointsAtEvenSpeed) {
    Vec3 pos(0);
    Tween path = TweenManager::Path([&] { return pos; }, [&](const Vec3& v) { pos = v; },
                                    {Vec3(10, 0, 0), Vec3(10, 10, 0)}, 2.0f)
                     .SetEase(Ease::Linear);
    // The path begins at the getter's position, so its length is 10 + 10 = 20, walked at 10 units
    // per second. The corner is reached at 1 s.
    Step(0.5f);
    EXPECT_NEAR(glm::length(pos - Vec3(5, 0, 0)), 0, 1e-4);
    Step(0.5f);
    EXPECT_NEAR(glm::length(pos - Vec3(10, 0, 0)), 0, 1e-4);
    Step(0.5f);
    EXPECT_NEAR(glm::length(pos - Vec3(10, 5, 0)), 0, 1e-4);
    Step(0.5f);
    EXPECT_NEAR(glm::length(pos - Vec3(10, 10, 0)), 0, 1e-4);
    EXPECT_FALSE(path.IsActive());
}

TEST_F(TweenTest, PathLoopsFromItsStartAndRelativePathsOffsetTheWaypoints) {
    Vec3 pos(1, 1, 1);
    TweenManager::Path([&] { return pos; }, [&](const Vec3& v) { pos = v; }, {Vec3(0, 2, 0), Vec3(0, 4, 0)},
                       1.0f)
        .SetEase(Ease::Linear)
        .SetRelative()
        .SetLoops(2, LoopType::Yoyo);
    Step(1.0f);
    // The waypoints are offsets from the start (1, 1, 1), so the last one lies at (1, 5, 1).
    EXPECT_NEAR(glm::length(pos - Vec3(1, 5, 1)), 0, 1e-4);
    Step(0.5f);
    // Half way back along the 4 units; the yoyo retraces the path to where it began.
    EXPECT_NEAR(glm::length(pos - Vec3(1, 3, 1)), 0, 1e-4);
    Step(0.5f);
    EXPECT_NEAR(glm::length(pos - Vec3(1, 1, 1)), 0, 1e-4);
}

TEST_F(TweenTest, CatmullRomPathPassesThroughItsWaypoints) {
    Vec3 pos(0);
    std::vector<Vec3> seen;
    // A symmetric path: by its length, the middle waypoint is half way.
    TweenManager::Path([&] { return pos; },
                       [&](const Vec3& v) {
                           pos = v;
                           seen.push_back(v);
                       },
                       {Vec3(5, 5, 0), Vec3(10, 0, 0)}, 1.0f, PathType::CatmullRom, 20)
        .SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_NEAR(glm::length(pos - Vec3(5, 5, 0)), 0, 1e-3);
    Step(0.25f);
    EXPECT_GT(pos.y, 0.1f) << "between waypoints the curve bends, it does not cut straight";
    // On the straight line from (5, 5) to (10, 0) x + y is 10 throughout, so a larger sum means
    // the curve bulges outwards.
    EXPECT_GT(pos.x + pos.y, 10.0f);
    Step(0.25f);
    EXPECT_NEAR(glm::length(pos - Vec3(10, 0, 0)), 0, 1e-4);
}

} // namespace
} // namespace platform
