#pragma once
// The handle of one keyed routine of the routine runner (CoroutineController). It owns the
// routine and runs it through a wrapper hosted by the runner's hidden host (CoroutineWorker):
// the wrapper waits one frame, then steps the routine and forwards each of its waits to the
// engine until it ends or the handle is stopped, and then reports the end.
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"

#include <functional>
#include <memory>
#include <string>

namespace vantor {

class VanCoroutine : public std::enable_shared_from_this<VanCoroutine> {
public:
    using FinishCallback = std::function<void(bool isStopped)>;

    /// `routine` may be empty (the wrapper then ends at its first step); `callback` may be empty.
    /// Handles live in shared_ptr (the runner's registry and the running wrapper share them).
    VanCoroutine(std::string key, platform::Routine&& routine, FinishCallback callback);
    VanCoroutine(const VanCoroutine&) = delete;
    VanCoroutine& operator=(const VanCoroutine&) = delete;

    /// Marks the handle running and starts its wrapper on the hidden host. Only the first call
    /// starts a wrapper.
    void Start();
    /// Marks the handle stopped: the routine is not stepped again, and the wrapper ends (calling
    /// Callback(true) and raising Finished) the next time the host resumes it.
    void Stop();

    /// True from Start() until the routine has ended or the handle was stopped.
    bool Running() const { return _running; }
    bool Stopped() const { return _stopped; }

    /// Raised by the wrapper when it ends, with the handle and whether it was stopped.
    platform::Event<VanCoroutine&, bool> Finished;
    /// The starter's finish callback (may be empty); receives the stopped flag. It runs before
    /// Finished is raised, so the key is still registered while it runs.
    FinishCallback Callback;
    /// The key the handle is registered under.
    std::string Key;

private:
    friend class CoroutineController;
    static platform::Routine Run(std::shared_ptr<VanCoroutine> self);

    platform::Routine _iEnumerator;
    bool _running = false;
    bool _stopped = false;
    bool _started = false;
    platform::EventToken _registryToken; // the runner's finish handler on Finished
};

} // namespace vantor
