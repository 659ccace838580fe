/*
 * Reads the time through one replaceable function shared by the whole process. The source is
 * checked on every read, so installing or removing one takes effect at the next call.
 */
#include "screens/navigation/NavigationClock.h"

namespace vantor {
namespace {
std::function<NavigationClock::TimePoint()>& Source() {
    static std::function<NavigationClock::TimePoint()> source;
    return source;
}
} // namespace

NavigationClock::TimePoint NavigationClock::UtcNow() {
    const auto& source = Source();
    return source ? source() : std::chrono::system_clock::now();
}

void NavigationClock::SetSource(std::function<TimePoint()> source) {
    Source() = std::move(source);
}

} // namespace vantor
