/*
 * Checks how coroutines hosted by components are started, resumed and ended by the engine's frame
 * loop. StartCoroutine runs a routine up to its first wait before it returns, and later stretches
 * run as frames are stepped by hand. The routines write to a log or a list of times, so a test can
 * compare what ran and when. Waits are covered for frames, game time, real time, conditions,
 * physics steps and the end of the frame, followed by the ways a routine ends: by request, with
 * its host, or by an exception.
 */
#include "platform/routine/Routine.h"

#include "platform/scene/Component.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

#include <string>
#include <vector>

using namespace platform;

namespace {

struct Host : Component {};

class Routines : public testsupport::EngineTest {
protected:
    Host* NewHost(const char* name = "host") { return GameObject::Create(name)->AddComponent<Host>(); }
    std::vector<std::string> log;
};

// The log is passed by pointer and used after each suspension, so it must outlive the routine.
// With n = 2 the lines are tick0 at the start, tick1 on the first frame and done on the second.
Routine Ticker(std::vector<std::string>* log, int n) {
    for (int i = 0; i < n; ++i) {
        log->push_back("tick" + std::to_string(i));
        co_await NextFrame{};
    }
    log->push_back("done");
}

Routine Child(std::vector<std::string>* log) {
    log->push_back("child-start");
    co_await NextFrame{};
    log->push_back("child-end");
}

Routine Parent(std::vector<std::string>* log) {
    log->push_back("parent-start");
    // Awaiting another routine runs it at once up to its first wait, so child-start is logged
    // before StartCoroutine returns. The parent goes on in the same frame in which the child ends,
    // not one frame later.
    co_await Child(log);
    log->push_back("parent-after-child");
}

} // namespace

TEST_F(Routines, StepsToFirstWaitAtOnceAndOncePerFrameAfter) {
    Host* h = NewHost();
    h->StartCoroutine(Ticker(&log, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"tick0"}));
    engine.Frame(0.01f);
    EXPECT_EQ(log.back(), "tick1");
    engine.Frame(0.01f);
    EXPECT_EQ(log.back(), "done");
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

TEST_F(Routines, NestedRoutineRunsAndCallerResumesWhenItEnds) {
    NewHost()->StartCoroutine(Parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent-start", "child-start"}));
    engine.Frame(0.01f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-after-child"}));
}

TEST_F(Routines, ScaledWaitsStretchUnderSlowMotionRealWaitsDoNot) {
    // Slow motion as the game runs it: time scale 0.05 and a 1 ms physics step.
    Time::SetTimeScale(0.05f);
    Time::SetFixedDeltaTime(0.001f);
    std::vector<double> at; // real time at which each wait ended
    // The lambda captures nothing and takes its pointer as a parameter. Parameters are copied into
    // the coroutine's own frame, while captures stay in the lambda object, which a suspended
    // routine does not keep alive.
    auto r = [](std::vector<double>* at) -> Routine {
        co_await WaitForSeconds{0.1f};
        at->push_back(Time::RealtimeD());
        co_await WaitForSecondsRealtime{0.5f};
        at->push_back(Time::RealtimeD());
    };
    NewHost()->StartCoroutine(r(&at));
    // Each 0.02 s frame adds 0.02 * 0.05 = 0.001 s of game time, so the 0.1 s wait needs 100
    // frames, or 2 s of real time. The tolerance of 0.021 allows for one frame.
    engine.Advance(3.0f, 0.02f);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0], 2.0, 0.021) << "0.1 s of game time takes 2 s of real time at scale 0.05";
    EXPECT_NEAR(at[1] - at[0], 0.5, 0.021) << "real waits ignore the time scale";
    // 3 s of frames at scale 0.05 with 1 ms steps: 150 ms of game time in about 150 fixed steps.
    EXPECT_NEAR(static_cast<double>(Time::FixedStepCount()), 150.0, 2.0);
}

TEST_F(Routines, WaitsNeverEndInTheFrameTheyWereSet) {
    // The flag is true from the start, so the condition holds as soon as WaitUntil is reached. It
    // still ends one frame later, which shows that a wait is not tested in the frame that sets it.
    bool flag = true;
    auto r = [](std::vector<std::string>* log, bool* flag) -> Routine {
        co_await WaitForSeconds{0};
        log->push_back("zero");
        co_await WaitUntil{[flag] { return *flag; }};
        log->push_back("until");
        co_await WaitForEndOfFrame{};
        log->push_back("eof");
    };
    NewHost()->StartCoroutine(r(&log, &flag));
    EXPECT_TRUE(log.empty());
    engine.Frame(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"zero"}));
    engine.Frame(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"zero", "until", "eof"}))
        << "end of frame resumes in the same frame";
}

TEST_F(Routines, FixedStepWaitResumesAfterThePhysicsStep) {
    std::vector<std::string>* l = &log;
    // The hook marks the physics phase in the same log, so the order of the two lines proves that
    // the routine resumes after the step and not before it.
    engine.AddHook(FramePhase::Physics, [l] { l->push_back("physics"); });
    auto r = [](std::vector<std::string>* log) -> Routine {
        co_await WaitForFixedUpdate{};
        log->push_back("fixed");
    };
    NewHost()->StartCoroutine(r(&log));
    engine.Frame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"physics", "fixed"}));
}

TEST_F(Routines, AFixedStepWaitSetDuringAPhysicsStepEndsAfterTheNextOne) {
    // A routine started from FixedUpdate waits for the step after the one it was set in.
    struct Stepper : Component {
        std::vector<int64_t> steps; // the fixed step of each line
        bool started = false;
        void FixedUpdate() override {
            // FixedUpdate runs several times in the long frame below. Without this guard each step
            // would start another routine and add its own pair of entries.
            if (started) {
                return;
            }
            started = true;
            StartCoroutine(Wait(&steps));
        }
        static Routine Wait(std::vector<int64_t>* steps) {
            steps->push_back(Time::FixedStepCount());
            co_await WaitForFixedUpdate{};
            steps->push_back(Time::FixedStepCount());
        }
    };
    auto* stepper = GameObject::Create("stepper")->AddComponent<Stepper>();
    // At the default step of 0.02 s this frame holds about five steps, so both the step that sets
    // the wait and the one that ends it fall inside it.
    engine.Frame(0.1f); // several steps in one frame
    ASSERT_EQ(stepper->steps.size(), 2u);
    EXPECT_EQ(stepper->steps[1], stepper->steps[0] + 1);
}

TEST_F(Routines, StopsWithDestroyedOrDeactivatedHostAndOnRequest) {
    Host* a = NewHost("a");
    Host* b = NewHost("b");
    Host* c = NewHost("c");
    a->StartCoroutine(Ticker(&log, 100));
    b->StartCoroutine(Ticker(&log, 100));
    RoutineHandle hc = c->StartCoroutine(Ticker(&log, 100));
    EXPECT_EQ(engine.Routines().RunningCount(), 3u);
    // Destruction is deferred to the end of the frame, so the total count is checked only after a
    // frame has run. The explicit stop shows at once through IsRunning.
    GameObject::Destroy(&a->gameObject());
    b->gameObject().SetActive(false);
    c->StopCoroutine(hc);
    EXPECT_FALSE(engine.Routines().IsRunning(hc));
    engine.Frame(0.01f);
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
    testsupport::LogCapture capture;
    Host* h = NewHost("sleepy");
    h->gameObject().SetActive(false);
    EXPECT_FALSE(h->StartCoroutine(Ticker(&log, 1)));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(
        capture.Contains("Coroutine couldn't be started because the game object 'sleepy' is inactive!"));
}

namespace {
struct SelfStopper : Component {
    Routine Run() {
        // This wait must come first. StartCoroutine runs the body up to here before it returns,
        // and only then can the caller store the handle that the next line uses.
        co_await NextFrame{};
        StopCoroutine(handle);
        ++after; // still runs to the next suspension; the routine is not stepped again
        co_await NextFrame{};
        ++after;
    }
    RoutineHandle handle;
    int after = 0;
};

struct Spawner : Component {
    Routine Wave(int) { co_return; }
};
Routine FreeRoutine() {
    co_return;
}
} // namespace

TEST_F(Routines, ARoutineMayStopItself) {
    auto* s = GameObject::Create("s")->AddComponent<SelfStopper>();
    s->handle = s->StartCoroutine(s->Run());
    engine.Step(0.01f, 3);
    // Three frames are run, yet the count is 1: the first resumption stops the routine and
    // finishes its stretch, and the second increment is never reached.
    EXPECT_EQ(s->after, 1);
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

TEST_F(Routines, ExceptionEndsTheRoutineAndIsReported) {
    testsupport::LogCapture capture;
    auto r = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    NewHost()->StartCoroutine(r());
    engine.Frame(0.01f);
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
    EXPECT_TRUE(capture.Contains("boom"));
}

TEST(RoutineNames, DefiningClassAndNameComeFromTheRoutineFunction) {
    Spawner s;
    // The names are read from the Routine object itself, without handing it to StartCoroutine. A
    // free function has no class, so its class name is empty, as is the name of a default-made
    // Routine.
    Routine member = s.Wave(3);
    EXPECT_EQ(member.DefiningClass(), "Spawner");
    EXPECT_EQ(member.Name(), "Wave");
    Routine free = FreeRoutine();
    EXPECT_EQ(free.DefiningClass(), "");
    EXPECT_EQ(free.Name(), "FreeRoutine");
    EXPECT_EQ(Routine().Name(), "");
}
