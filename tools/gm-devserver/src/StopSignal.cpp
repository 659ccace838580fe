/*
 * Sets the flag under the mutex and notifies after releasing it; the wait predicate covers a
 * request made before Wait().
 */
#include "StopSignal.h"

namespace gmdev {

void StopSignal::Request() {
    {
        std::lock_guard lock(_mutex);
        _requested = true;
    }
    _raised.notify_all();
}

void StopSignal::Wait() {
    std::unique_lock lock(_mutex);
    _raised.wait(lock, [this] { return _requested; });
}

bool StopSignal::IsRequested() const {
    std::lock_guard lock(_mutex);
    return _requested;
}

} // namespace gmdev
