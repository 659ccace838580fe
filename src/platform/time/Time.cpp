/*
 * Forwards every accessor to one bound TimeState, so game code needs no engine reference. Setters
 * clamp their input before storing it. Advancing the clock is left to whoever owns the state.
 */
#include "platform/time/Time.h"

#include <algorithm>

namespace platform {

namespace {
// Used while nothing is bound, so the accessors never meet a null pointer.
TimeState g_fallback;
TimeState* g_state = &g_fallback;
} // namespace

TimeState& Time::State() {
    return *g_state;
}
// Keeps the pointer without owning it: unbind with null before the state is destroyed.
void Time::Bind(TimeState* state) {
    g_state = state ? state : &g_fallback;
}

float Time::DeltaTime() {
    // Lets the same game code run in frame updates and fixed steps.
    return g_state->inFixedStep ? g_state->fixedDeltaTime : g_state->deltaTime;
}
float Time::UnscaledDeltaTime() {
    return g_state->unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
    return g_state->fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // The floor keeps the step above zero.
    g_state->fixedDeltaTime = std::max(seconds, 0.0001f);
}
float Time::TimeScale() {
    return g_state->timeScale;
}
void Time::SetTimeScale(float scale) {
    g_state->timeScale = std::max(scale, 0.0f);
}
float Time::TimeSinceStart() {
    // Float loses fine steps as the time grows; TimeD keeps them.
    return static_cast<float>(g_state->time);
}
double Time::TimeD() {
    return g_state->time;
}
float Time::UnscaledTime() {
    return static_cast<float>(g_state->unscaledTime);
}
double Time::UnscaledTimeD() {
    return g_state->unscaledTime;
}
float Time::RealtimeSinceStartup() {
    return static_cast<float>(g_state->realtime);
}
double Time::RealtimeD() {
    return g_state->realtime;
}
double Time::FixedTimeD() {
    return g_state->fixedTime;
}
int64_t Time::FrameCount() {
    return g_state->frameCount;
}
int64_t Time::FixedStepCount() {
    return g_state->fixedStepCount;
}
bool Time::InFixedStep() {
    return g_state->inFixedStep;
}
float Time::MaximumDeltaTime() {
    return g_state->maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
    // Keeps the frame limit positive, so time can still advance.
    g_state->maximumDeltaTime = std::max(seconds, 0.001f);
}

} // namespace platform
