#pragma once
// Measures elapsed real time on the engine's clock (Time::RealtimeD), so the manual clock of
// tests drives it like the wall clock drives the app. Created stopped at zero.
namespace vantor {

class Stopwatch {
public:
    /// Starts or resumes measuring; nothing when running.
    void Start();
    /// Stops measuring and keeps the elapsed time; nothing when stopped.
    void Stop();
    /// Stops and sets the elapsed time to zero.
    void Reset();
    /// Reset, then Start.
    void Restart();
    bool IsRunning() const { return _running; }
    /// Seconds measured so far, including the current run.
    double ElapsedSeconds() const;

private:
    double _elapsed = 0;
    double _startedAt = 0;
    bool _running = false;
};

} // namespace vantor
