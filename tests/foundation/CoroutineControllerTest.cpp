/*
 * Tests the runner that starts, refuses, replaces and stops routines by key. A key is given by the
 * caller or derived from the routine's class and signature, and the routine runs on a hidden host
 * from the next frame on, not inside the start call. The finish callback receives true for a
 * stopped routine and false for one that ran to its end. A stop frees the key at once, while a
 * normal end frees it after the callback. The tests step the engine and compare a log of routine
 * steps, the recorded flags and the captured error lines.
 */
#include "foundation/CoroutineController.h"

#include "foundation/ActionExtensions.h"
#include "foundation/CoroutineWorker.h"
#include "foundation/DebugModeOn.h"
#include "foundation/EnumeratorExtensions.h"
#include "foundation/VanCoroutine.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using vantor::CoroutineController;
using vantor::CoroutineWorker;

namespace runnertest {

using Log = std::vector<std::string>;

// Routines that write their progress to a log. They are members of a class so that their derived
// keys carry its name. They keep the log pointer across waits, so the log must outlive them.
class Spawner {
public:
    // Writes name + step number, then waits `wait` seconds of game time, `steps` times.
    static Routine Wave(Log* log, std::string name, int steps, float wait) {
        // The name parameter is taken by value, so the routine's frame owns a copy that survives
        // the waits. With zero steps the loop is skipped and only the "-end" entry is written.
        for (int i = 0; i < steps; ++i) {
            log->push_back(name + std::to_string(i));
            co_await WaitForSeconds{wait};
        }
        log->push_back(name + "-end");
    }
    static Routine Other(Log* log) {
        log->push_back("other");
        co_await NextFrame{};
    }
    // An overload of Other: a routine of its own.
    static Routine Other(Log* log, int times) {
        for (int i = 0; i < times; ++i) {
            log->push_back("other" + std::to_string(i));
            co_await NextFrame{};
        }
    }
    // Awaits Wave inside Part-like nesting two levels deep.
    static Routine Outer(Log* log) {
        log->push_back("outer");
        co_await Middle(log);
        log->push_back("outer-after");
    }
    static Routine Middle(Log* log) {
        co_await Wave(log, "inner", 5, 1.0f);
        log->push_back("middle-after");
    }
    static Routine Part(Log* log) {
        co_await WaitForFixedUpdate{};
        log->push_back("part-after-fixed");
    }
    // Waits of every kind, forwarded by the runner's wrapper.
    static Routine Mixed(Log* log) {
        // The frame number goes into the entry so that the test can tell in which frame the body
        // began.
        log->push_back("start@" + std::to_string(Time::FrameCount()));
        co_await Part(log);
        co_await WaitForSecondsRealtime{0.5f};
        log->push_back("realtime");
        co_await WaitForEndOfFrame{};
        log->push_back("end");
    }
};

// Belongs to no class, so its derived key is empty.
Routine FreeRoutine(Log* log) {
    log->push_back("free");
    co_await NextFrame{};
}

} // namespace runnertest

using runnertest::Spawner;

namespace {

// The derived key drops the namespace of the class but keeps those of the parameter types. A
// change to the signature of Wave changes this text as well.
const char* const kWaveKey = "Spawner<Wave(runnertest::Log*, std::string, int, float)>";
// This text and the hint below enclose the key in the refusal message. The tests compare whole
// lines, so both must match the runner's wording exactly.
const char* const kAlreadyExists = "[CoroutineController] : Coroutine ALREADY exists! Key: ";
const char* const kHint =
    "\nHint: You can override it or if you want multiple instances then give this coroutine a key!";

class KeyedRunner : public testsupport::EngineTest {
protected:
    testsupport::DebugModeOn debugMode;
    testsupport::LogCapture capture;
    runnertest::Log log;
    std::vector<bool> finished; // onFinished flags in call order

    // The flags of all routines started with this callback land in one list, so its order is the
    // order in which they finished.
    CoroutineController::FinishCallback Record() {
        return [this](bool stopped) { finished.push_back(stopped); };
    }
    // Keeps only error lines, so that other log output does not upset the exact comparisons.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& l : capture.lines) {
            if (l.severity == LogSeverity::Error) {
                out.push_back(l.text);
            }
        }
        return out;
    }
};

} // namespace

TEST_F(KeyedRunner, DerivedKeysNameTheDefiningClassAndTheRoutine) {
    EXPECT_EQ(CoroutineController::GenerateKey(Spawner::Wave(&log, "a", 1, 1)), kWaveKey);
    EXPECT_EQ(CoroutineController::GenerateKey(Spawner::Other(&log)), "Spawner<Other(runnertest::Log*)>");
    EXPECT_EQ(CoroutineController::GenerateKey(Spawner::Other(&log, 2)),
              "Spawner<Other(runnertest::Log*, int)>");
    EXPECT_EQ(CoroutineController::GenerateKey(runnertest::FreeRoutine(&log)), "");
    EXPECT_EQ(CoroutineController::GenerateKey(Routine{}), "");
    EXPECT_EQ(CoroutineController::GenerateKey(CoroutineController::Wait(1, [] {})),
              "CoroutineController<Wait(float, Action)>");
}

TEST_F(KeyedRunner, OverloadsAreDifferentRoutines) {
    CoroutineController::StartCoroutine(Spawner::Other(&log, 3));
    CoroutineController::StartCoroutine(Spawner::Other(&log));
    EXPECT_TRUE(Errors().empty()) << "the second is not refused as the same routine";
    engine.Step(0.1f, 2);
    // The first frame runs both routines in start order, giving other0 and other; the second gives
    // other1. The third pass of the longer one is not reached.
    EXPECT_EQ(log, (std::vector<std::string>{"other0", "other", "other1"}));
}

TEST_F(KeyedRunner, StoppingARoutineStopsTheRoutinesItAwaits) {
    CoroutineController::StartCoroutine(Spawner::Outer(&log), "outer", false, Record());
    // Leaves the innermost wave inside its first one-second wait, so the stop has to reach through
    // two levels of awaiting.
    engine.Step(0.1f, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner0"}));
    CoroutineController::StopCoroutine("outer");
    // Far longer than the five seconds the wave would need, so a nested routine that survived the
    // stop would show up in the log.
    engine.Advance(10.0f, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner0"})) << "the nested wave ran on";
    EXPECT_EQ(finished, std::vector<bool>{true});

    // Without a stop, nested routines run through and each caller resumes the moment its callee ends.
    log.clear();
    CoroutineController::StartCoroutine(Spawner::Outer(&log), "again", false, Record());
    engine.Advance(10.0f, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner0", "inner1", "inner2", "inner3", "inner4",
                                             "inner-end", "middle-after", "outer-after"}));
    // The list is not cleared between the two halves: true comes from the stopped run, false from
    // the completed one.
    EXPECT_EQ(finished, (std::vector<bool>{true, false}));
}

TEST_F(KeyedRunner, SecondGuardedStartIsRefusedAndOverrideReplacesTheFirst) {
    CoroutineController::StartCoroutine(Spawner::Wave(&log, "A", 100, 1.0f), false, Record());
    // Differs from the first only in its arguments. Keys are derived from the signature and not
    // from the values, so both starts share kWaveKey and this one is refused.
    CoroutineController::StartCoroutine(Spawner::Wave(&log, "B", 100, 1.0f), false, Record());
    EXPECT_EQ(Errors(), (std::vector<std::string>{kAlreadyExists + std::string(kWaveKey) + kHint}));
    engine.Step(0.1f, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"A0"})) << "the refused routine never runs; the first does";
    // The probe is built only for its key. Creating a routine does not run its body, or
    // "probe-end" would appear in the log comparisons below.
    EXPECT_TRUE(CoroutineController::IsCoroutineRunning(Spawner::Wave(&log, "probe", 0, 0)));

    CoroutineController::StartCoroutine(Spawner::Wave(&log, "C", 100, 1.0f), true, Record());
    EXPECT_TRUE(finished.empty()) << "the stopped routine reports when its host next resumes it";
    EXPECT_TRUE(CoroutineController::IsCoroutineRunning(kWaveKey));
    engine.Step(0.1f, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"A0", "C0"}));
    // A0 was written at 0.1 s, so A's wait ends at about 1.1 s. These steps reach 1.0 s, where A
    // has not reported yet; the next three reach 1.3 s, past A's report and past C1, due at about
    // 1.2 s.
    engine.Step(0.1f, 8);
    EXPECT_TRUE(finished.empty()) << "A is still inside its 1 s wait";
    engine.Step(0.1f, 3);
    EXPECT_EQ(finished, (std::vector<bool>{true}));
    EXPECT_EQ(log, (std::vector<std::string>{"A0", "C0", "C1"})) << "A is not stepped again";
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(KeyedRunner, StopBeforeTheFirstStepRunsNothing) {
    CoroutineController::StartCoroutine(Spawner::Wave(&log, "A", 3, 0.0f), "K", false, Record());
    EXPECT_TRUE(CoroutineController::IsCoroutineRunning("K"));
    CoroutineController::StopCoroutine("K");
    EXPECT_FALSE(CoroutineController::IsCoroutineRunning("K"));
    EXPECT_EQ(CoroutineController::Coroutines.count("K"), 0u);
    engine.Step(0.1f, 3);
    EXPECT_TRUE(log.empty());
    // The callback still reports the stop, although the body never began.
    EXPECT_EQ(finished, (std::vector<bool>{true}));

    CoroutineController::StopCoroutine("K");
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"[CoroutineController] : Coroutine does NOT exist! Key: K"}));
}

TEST_F(KeyedRunner, KeyStaysRegisteredDuringOnFinishedFalse) {
    bool runningInside = true;
    bool registeredInside = false;
    auto onFinished = [&](bool stopped) {
        finished.push_back(stopped);
        runningInside = CoroutineController::IsCoroutineRunning("K");
        registeredInside = CoroutineController::Coroutines.count("K") > 0;
        // Started from inside the callback to show the order of the end: the routine no longer
        // counts as running, but its key is still taken, so this start is refused and "other"
        // never enters the log.
        CoroutineController::StartCoroutine(Spawner::Other(&log), "K");
    };
    std::vector<std::pair<std::string, bool>> events;
    // The event is static while the handler refers to a local list, so the subscription must not
    // outlive this scope.
    ScopedSubscription<vantor::VanCoroutine&, bool> sub(
        CoroutineController::CoroutineFinished,
        [&events](vantor::VanCoroutine& h, bool stopped) { events.emplace_back(h.Key, stopped); });

    CoroutineController::StartCoroutine(Spawner::Wave(&log, "A", 1, 0.0f), "K", false, onFinished);
    engine.Step(0.1f, 3);
    EXPECT_EQ(finished, (std::vector<bool>{false}));
    EXPECT_FALSE(runningInside);
    EXPECT_TRUE(registeredInside);
    EXPECT_EQ(Errors(), (std::vector<std::string>{kAlreadyExists + std::string("K") + kHint}));
    EXPECT_EQ(events, (std::vector<std::pair<std::string, bool>>{{"K", false}}));
    EXPECT_EQ(CoroutineController::Coroutines.count("K"), 0u) << "released right after the callback";
    EXPECT_EQ(log, (std::vector<std::string>{"A0", "A-end"}));
}

TEST_F(KeyedRunner, OverrideFromInsideOnFinishedKeepsTheSuccessorRegistered) {
    auto onFinished = [this](bool) {
        // B takes over the key while A is still finishing. When A then releases its key, it must
        // leave the entry alone if it already belongs to a successor, or B would run on
        // unregistered.
        CoroutineController::StartCoroutine(Spawner::Wave(&log, "B", 100, 1.0f), "K", true);
    };
    CoroutineController::StartCoroutine(Spawner::Wave(&log, "A", 0, 0.0f), "K", false, onFinished);
    engine.Step(0.1f, 3);
    EXPECT_TRUE(CoroutineController::IsCoroutineRunning("K"));
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(log, (std::vector<std::string>{"A-end", "B0"}));
}

TEST_F(KeyedRunner, WrapperWaitsOneFrameThenForwardsEveryWait) {
    CoroutineController::StartCoroutine(Spawner::Mixed(&log), "mixed");
    const int64_t startFrame = Time::FrameCount();
    EXPECT_TRUE(log.empty());
    engine.Frame(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"start@" + std::to_string(startFrame + 1)}));
    // Part waits for a physics step, and a frame of 0.02 s is long enough to bring one.
    engine.Frame(0.02f); // one fixed step
    EXPECT_EQ(log.back(), "part-after-fixed");
    // The real-time wait of 0.5 s begins when Part returns. After 0.49 s it is still pending; the
    // next 0.02 s make 0.51 s, and the end-of-frame wait completes within the same advance.
    engine.Advance(0.49f, 0.01f);
    EXPECT_EQ(log.back(), "part-after-fixed");
    engine.Advance(0.02f, 0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"start@" + std::to_string(startFrame + 1), "part-after-fixed",
                                             "realtime", "end"}));
    EXPECT_FALSE(CoroutineController::IsCoroutineRunning("mixed"));
}

TEST_F(KeyedRunner, RoutinesRunOnTheHiddenHostAndOutliveTheirStarter) {
    struct Starter : Component {
        void Start() override { CoroutineController::StartCoroutine(Spawner::Wave(log, "S", 3, 0.0f)); }
        runnertest::Log* log = nullptr;
    };
    GameObject* level = GameObject::Create("level");
    level->AddComponent<Starter>()->log = &log;
    engine.Frame(0.1f); // Start runs, the routine is registered
    // Both the object that started the routine and its scene go away before the first step. A
    // routine hosted on either would end here, yet the log runs through to S-end.
    GameObject::Destroy(level);
    engine.Scenes().Register("Next", [](Scene&) {});
    engine.Scenes().LoadScene("Next");
    engine.Step(0.1f, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"S0", "S1", "S2", "S-end"}));

    GameObject* host = GameObject::Find("_CoroutineWorker");
    ASSERT_NE(host, nullptr);
    // The host sits in the keep-alive scene, which is why loading another scene does not remove
    // it.
    EXPECT_EQ(host->GetScene(), &engine.Scenes().KeepAlive());
    EXPECT_EQ(host->GetComponent<CoroutineWorker>(), CoroutineWorker::Instance());
}

TEST_F(KeyedRunner, ActiveCoroutinesFollowStartsAndEnds) {
    CoroutineController::StartCoroutine(Spawner::Wave(&log, "A", 1, 0.0f), "one");
    CoroutineController::StartCoroutine(Spawner::Wave(&log, "B", 100, 1.0f), "two");
    // A reference to the live list, so the later checks see changes without fetching it again.
    const auto& active = CoroutineWorker::Instance()->ActiveCoroutines;
    EXPECT_EQ(active, (std::vector<std::string>{"one", "two"}));
    engine.Step(0.1f, 3);
    EXPECT_EQ(active, (std::vector<std::string>{"two"}));
    // The explicit key decides: Other is not running, but the routine registered as "two" is
    // stopped and leaves the list at once.
    vantor::EnumeratorExtensions::StopCoroutine(Spawner::Other(&log), "two");
    EXPECT_TRUE(active.empty());
}

TEST_F(KeyedRunner, StopAndQueryByTheRoutinesDerivedKey) {
    vantor::EnumeratorExtensions::StartCoroutine(Spawner::Wave(&log, "A", 100, 1.0f));
    EXPECT_TRUE(CoroutineController::IsCoroutineRunning(Spawner::Wave(&log, "x", 0, 0)));
    EXPECT_FALSE(CoroutineController::IsCoroutineRunning(Spawner::Other(&log)));
    // Any routine made by Wave serves as a handle here, since only its derived key is looked up;
    // this one is never run.
    vantor::EnumeratorExtensions::StopCoroutine(Spawner::Wave(&log, "x", 0, 0));
    EXPECT_FALSE(CoroutineController::IsCoroutineRunning(kWaveKey));
    CoroutineController::StopCoroutine(Routine{}); // an empty routine: nothing, not even a line
    EXPECT_TRUE(Errors().empty());
}

TEST_F(KeyedRunner, DoAfterGivenTimeUsesRealTimeUnlessAskedForGameTime) {
    Time::SetTimeScale(0.05f);
    // A negative time means that the callback has not run yet.
    double realAt = -1;
    double scaledAt = -1;
    CoroutineController::DoAfterGivenTime(2.0f, [&realAt] { realAt = Time::RealtimeD(); });
    CoroutineController::DoAfterGivenTime(
        2.0f, [&scaledAt] { scaledAt = Time::RealtimeD(); }, std::nullopt, false, false);
    engine.Advance(1.9f, 0.02f);
    EXPECT_LT(realAt, 0);
    engine.Advance(0.2f, 0.02f);
    // The callback runs in the first frame at or after the due time, so it may be late by one 0.02
    // s frame; the tolerance allows just over that.
    EXPECT_NEAR(realAt, 2.0, 0.021);
    EXPECT_LT(scaledAt, 0);
    // At scale 0.05, two seconds of game time take 2 / 0.05 = 40 real seconds; the advances add up
    // to 42.1 s.
    engine.Advance(40.0f, 0.02f);
    EXPECT_NEAR(scaledAt, 40.0, 0.021) << "2 s of game time at scale 0.05";
}

TEST_F(KeyedRunner, KeyedDelayedCallsAreRefusedWhilePendingAndCanBeStopped) {
    int calls = 0;
    vantor::ActionExtensions::DoAfterGivenTime([&calls] { ++calls; }, 1.0f, "delay");
    // Adds 100 instead of 1, so the final count tells which call ran: 1 means the first alone.
    vantor::ActionExtensions::DoAfterGivenTime([&calls] { calls += 100; }, 1.0f, "delay");
    EXPECT_EQ(Errors(), (std::vector<std::string>{kAlreadyExists + std::string("delay") + kHint}));
    engine.Advance(1.2f, 0.1f);
    EXPECT_EQ(calls, 1);

    // The key is free again once the first delay has run, so this start is accepted and then
    // stopped before it is due.
    CoroutineController::DoAfterGivenTime(
        1.0f, [&calls] { ++calls; }, "delay");
    CoroutineController::StopCoroutine("delay");
    engine.Advance(2.0f, 0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(KeyedRunner, DoAfterConditionRunsInTheFrameTheConditionHolds) {
    bool ready = false;
    int64_t ranAt = -1;
    int64_t keyedRanAt = -1;
    CoroutineController::DoAfterCondition([&ready] { return ready; },
                                          [&ranAt] { ranAt = Time::FrameCount(); });
    CoroutineController::DoAfterCondition([&ready] { return ready; },
                                          [&keyedRanAt] { keyedRanAt = Time::FrameCount(); }, "cond");
    // While the condition is false the routines keep polling and the key stays registered.
    engine.Step(0.1f, 3);
    EXPECT_TRUE(CoroutineController::IsCoroutineRunning("cond"));
    ready = true;
    engine.Frame(0.1f);
    EXPECT_EQ(ranAt, Time::FrameCount());
    EXPECT_EQ(keyedRanAt, Time::FrameCount());
    engine.Frame(0.1f);
    EXPECT_FALSE(CoroutineController::IsCoroutineRunning("cond"));
}

TEST_F(KeyedRunner, DoAfterFixedUpdateWaitsOnePhysicsStep) {
    Time::SetFixedDeltaTime(0.05f);
    double at = -1;
    CoroutineController::DoAfterFixedUpdate([&at] { at = Time::RealtimeD(); });
    Time::SetFixedDeltaTime(1.0f); // the step length was read at the call
    engine.Advance(0.2f, 0.01f);
    // Had the step length been read after the change to 1.0 s, the callback would not run within
    // the 0.2 s advanced, and the time would still be -1.
    EXPECT_NEAR(at, 0.05, 0.011);
}

// Uses no fixture because it has to create and destroy engines itself. The registry is static, so
// entries left over from the first engine would be visible to the second.
TEST(KeyedRunnerLifetime, NewEngineStartsWithAFreshHostAndAnEmptyRegistry) {
    runnertest::Log log;
    bool finishedCalled = false;
    CoroutineWorker* firstHost = nullptr;
    {
        Engine engine;
        engine.Scenes().Register("Empty", [](Scene&) {});
        engine.Boot("Empty");
        // With a wait of 1 s, this routine is still pending when the engine is destroyed at the
        // end of the block.
        CoroutineController::StartCoroutine(Spawner::Wave(&log, "A", 100, 1.0f), "K", false,
                                            [&finishedCalled](bool) { finishedCalled = true; });
        firstHost = CoroutineWorker::Instance();
        engine.Frame(0.1f);
    }
    EXPECT_TRUE(CoroutineController::Coroutines.empty());
    EXPECT_FALSE(CoroutineController::IsCoroutineRunning("K"));
    EXPECT_FALSE(finishedCalled) << "nothing runs once its engine is gone";

    Engine engine;
    engine.Scenes().Register("Empty", [](Scene&) {});
    engine.Boot("Empty");
    testsupport::LogCapture capture;
    CoroutineController::StartCoroutine(Spawner::Wave(&log, "B", 1, 0.0f), "K");
    // Reusing the key "K" must bring no refusal, which a stale entry from the first engine would
    // cause.
    EXPECT_TRUE(capture.lines.empty());
    EXPECT_TRUE(CoroutineController::IsCoroutineRunning("K"));
    EXPECT_EQ(CoroutineWorker::Instance()->ActiveCoroutines, (std::vector<std::string>{"K"}));
    (void)firstHost;
    engine.Step(0.1f, 3);
    // A0 is from the first engine; no later step of A follows it, only the new routine's entries.
    EXPECT_EQ(log, (std::vector<std::string>{"A0", "B0", "B-end"}));
}
