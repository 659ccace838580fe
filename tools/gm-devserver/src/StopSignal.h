#pragma once

#include <condition_variable>
#include <mutex>

namespace gmdev {

// A one-way flag that one thread raises and others wait for (the serving loop of the command
// line waits for an interrupt). Safe from any thread; not from a signal handler.
class StopSignal {
public:
    // Raises the flag and wakes every waiter; later calls do nothing more.
    void Request();
    // Blocks until the flag is raised (returns at once when it already is).
    void Wait();
    bool IsRequested() const;

private:
    mutable std::mutex _mutex;
    std::condition_variable _raised;
    bool _requested = false;
};

} // namespace gmdev
