/*
 * Pins down the order of phases inside one engine frame and the number of physics steps a frame
 * produces. Component callbacks, phase hooks and routines write to one shared log, which is then
 * compared as a whole. The step tests count calls of a physics hook while the time scale, the step
 * length and the frame length change.
 */
#include "platform/scene/Component.h"
#include "support/EngineFixture.h"

#include <string>
#include <vector>

using namespace platform;

namespace {

// Points at a vector local to the running test. It must be set before a component or routine logs,
// and is cleared before that vector goes away.
std::vector<std::string>* g_log = nullptr;

struct Phases : Component {
    void Start() override { g_log->push_back("Start"); }
    void FixedUpdate() override { g_log->push_back("FixedUpdate"); }
    void Update() override { g_log->push_back("Update"); }
    void LateUpdate() override { g_log->push_back("LateUpdate"); }
    void OnDestroy() override { g_log->push_back("OnDestroy"); }
};

Routine FrameWaiter() {
    co_await NextFrame{};
    g_log->push_back("routine:frame");
    co_await WaitForEndOfFrame{};
    g_log->push_back("routine:endOfFrame");
}

Routine FixedWaiter() {
    co_await WaitForFixedUpdate{};
    g_log->push_back("routine:fixed");
}

using FrameLoop = testsupport::EngineTest;

} // namespace

TEST_F(FrameLoop, OneFrameRunsItsPhasesInOrder) {
    std::vector<std::string> log;
    g_log = &log;
    for (auto phase : {FramePhase::Input, FramePhase::FixedStart, FramePhase::Physics, FramePhase::Tweens,
                       FramePhase::Animation, FramePhase::Render}) {
        static const char* names[] = {"input", "fixedStart", "physics", "tweens", "animation", "render"};
        // The enum value is used as an index into names, so the names must stand in the order of
        // the FramePhase values, with Input at zero.
        engine.AddHook(phase, [&log, phase] { log.push_back(names[static_cast<int>(phase)]); });
    }
    auto* p = GameObject::Create("p")->AddComponent<Phases>();
    p->StartCoroutine(FrameWaiter());
    p->StartCoroutine(FixedWaiter());
    // Destroyed before the frame even begins, the object still goes through all of its phases. The
    // removal waits for the frame's end, which puts OnDestroy last, after the end-of-frame
    // routine.
    GameObject::Destroy(&p->gameObject());
    // One default step of 0.02 s, so the fixed phases appear exactly once in the log.
    engine.Frame(0.02f);
    g_log = nullptr;
    const std::vector<std::string> expected{"input",
                                            "fixedStart",
                                            "Start",
                                            "FixedUpdate",
                                            "physics",
                                            "routine:fixed",
                                            "Update",
                                            "routine:frame",
                                            "tweens",
                                            "LateUpdate",
                                            "animation",
                                            "render",
                                            "routine:endOfFrame",
                                            "OnDestroy"};
    EXPECT_EQ(log, expected);
}

TEST_F(FrameLoop, FixedStepsFollowScaledTimeAndAChangedStepTakesEffect) {
    int steps = 0;
    engine.AddHook(FramePhase::Physics, [&steps] { ++steps; });
    engine.Step(0.05f, 2); // 0.1 s at 0.02 s per step
    EXPECT_EQ(steps, 5);
    Time::SetTimeScale(0.5f);
    engine.Step(0.04f, 1); // 0.02 s of game time
    EXPECT_EQ(steps, 6);
    Time::SetFixedDeltaTime(0.001f);
    // The new step length applies to the very next frame: 0.01 * 0.5 = 0.005 s gives five steps,
    // and 6 + 5 = 11.
    engine.Step(0.01f, 1); // 0.005 s of game time in 1 ms steps
    EXPECT_EQ(steps, 11);
    Time::SetTimeScale(0);
    engine.Step(0.1f, 3);
    EXPECT_EQ(steps, 11) << "no physics while time is stopped";
    // The real clock adds up unscaled frame lengths, including the three frames run while the time
    // scale was zero.
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.1f + 0.04f + 0.01f + 0.3f, 1e-5);
}

TEST_F(FrameLoop, LongFramesAreClampedToTheMaximumDelta) {
    int steps = 0;
    engine.AddHook(FramePhase::Physics, [&steps] { ++steps; });
    // The game delta is cut to 1/3 s. That holds 16 whole steps of 0.02 s (0.32 s), and the
    // remainder is too short for a seventeenth.
    engine.Frame(5.0f);
    EXPECT_NEAR(Time::DeltaTime(), 1.0f / 3.0f, 1e-6);
    EXPECT_EQ(steps, 16); // 0.333 s in 0.02 s steps
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 5.0f, 1e-6) << "the real clock is not clamped";
}
