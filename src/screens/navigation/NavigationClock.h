#pragma once
// The UTC wall clock the navigation reads (the back button's double press, the asynchronous
// popups' time limits). Tests put their own source in place to move it by hand.
#include <chrono>
#include <functional>

namespace vantor {

class NavigationClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    /// The current UTC time from the installed source (the system clock by default).
    static TimePoint UtcNow();
    /// Installs a source; an empty function goes back to the system clock.
    static void SetSource(std::function<TimePoint()> source);
    /// The smallest time point: "never" for comparisons.
    static TimePoint MinValue() { return TimePoint::min(); }
    /// The largest time point: "no limit".
    static TimePoint MaxValue() { return TimePoint::max(); }
};

} // namespace vantor
