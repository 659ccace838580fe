#include "platform/time/FrameTimes.h"

#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

namespace {

using platform::FrameTimes;

// The figures cover the frames that ended within the last second; a slow frame shows as the
// worst until it is more than a second old.
TEST(FrameTimes, LastMeanAndWorstOfTheLastSecond) {
    FrameTimes times;
    EXPECT_EQ(times.LastSecond().frames, 0);
    double clock = 100;
    const auto frame = [&](double seconds) {
        clock += seconds;
        times.Add(clock, seconds);
    };
    for (int i = 0; i < 30; ++i) {
        frame(0.016);
    }
    frame(0.1); // one hitch
    FrameTimes::Summary s = times.LastSecond();
    EXPECT_EQ(s.frames, 31);
    EXPECT_DOUBLE_EQ(s.last, 0.1);
    EXPECT_DOUBLE_EQ(s.worst, 0.1);
    EXPECT_NEAR(s.mean, (30 * 0.016 + 0.1) / 31, 1e-12);
    for (int i = 0; i < 60; ++i) {
        frame(0.03);
    }
    s = times.LastSecond();
    EXPECT_EQ(s.frames, 34); // the 30 ms frames that ended within the last second
    EXPECT_DOUBLE_EQ(s.worst, 0.03);
    EXPECT_NEAR(s.mean, 0.03, 1e-12);
    EXPECT_EQ(FrameTimes::Text(s), "frame time: last 30.0 ms, mean 30.0 ms, worst 30.0 ms (34 frames in 1 s)");
}

// A once-a-second line is due once per second of the frames' clock, however many frames.
TEST(FrameTimes, ASecondIsTakenOncePerSecond) {
    FrameTimes times;
    EXPECT_FALSE(times.TakeSecond());
    int lines = 0;
    for (int i = 1; i <= 150; ++i) {
        times.Add(i * 0.02, 0.02);
        lines += times.TakeSecond() ? 1 : 0;
    }
    EXPECT_EQ(lines, 2); // three seconds of frames, the first counted from the first frame
}

// The engine measures every frame on the wall clock, whatever game time it is given.
TEST(FrameTimes, TheEngineRecordsEveryFrame) {
    platform::Engine engine;
    engine.Step(0.5f, 3);
    const FrameTimes::Summary s = engine.FrameTiming().LastSecond();
    EXPECT_EQ(s.frames, 3);
    EXPECT_GE(s.worst, s.mean);
    EXPECT_LT(s.worst, 0.5); // real time, not the half second given
}

} // namespace
