/*
 * Adds up running time over pairs of Start and Stop on the engine's real-time clock: running from
 * 10 to 13 and from 20 to 22 gives 5 seconds.
 */
#include "backend/Stopwatch.h"

#include "platform/time/Time.h"

namespace vantor {

void Stopwatch::Start() {
    // Taking a new start time while running would lose the seconds since the first one.
    if (_running) {
        return;
    }
    _startedAt = platform::Time::RealtimeD();
    _running = true;
}

void Stopwatch::Stop() {
    if (!_running) {
        return;
    }
    _elapsed += platform::Time::RealtimeD() - _startedAt;
    _running = false;
}

void Stopwatch::Reset() {
    _elapsed = 0;
    _running = false;
}

void Stopwatch::Restart() {
    Reset();
    Start();
}

double Stopwatch::ElapsedSeconds() const {
    return _running ? _elapsed + (platform::Time::RealtimeD() - _startedAt) : _elapsed;
}

} // namespace vantor
