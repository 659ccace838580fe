#pragma once
// Game time as the frame loop sees it. The loop (Engine) advances it once per frame from a real
// clock in the app and from a manual clock in tests, so every test is deterministic.
#include <cstdint>

namespace platform {

/// The time state of one engine; read through the static accessors of `Time`.
struct TimeState {
    double time = 0;         // scaled seconds since start (advanced per frame; per fixed step inside one)
    double unscaledTime = 0; // real seconds since start, as seen by the frame loop
    double realtime = 0;     // the clock's reading: advances with every frame, never scaled
    double fixedTime = 0;    // scaled seconds of all fixed steps so far
    float deltaTime = 0;     // scaled seconds of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int64_t frameCount = 0;
    int64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

/// Static access to the current engine's time, named as game code expects.
class Time {
public:
    /// Scaled seconds of this frame; inside FixedUpdate it is the fixed step.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    /// Takes effect at once: the next fixed step uses the new value.
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale();
    /// Values below 0 are clamped to 0.
    static void SetTimeScale(float scale);
    /// Scaled seconds since start (float and double).
    static float TimeSinceStart();
    static double TimeD();
    static float UnscaledTime();
    static double UnscaledTimeD();
    /// Real seconds since start; advances even while the time scale is 0.
    static float RealtimeSinceStartup();
    static double RealtimeD();
    static double FixedTimeD();
    static int64_t FrameCount();
    static int64_t FixedStepCount();
    static bool InFixedStep();
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);

    /// The state read by the accessors; set by the engine that owns it.
    static TimeState& State();
    static void Bind(TimeState* state);
};

} // namespace platform
