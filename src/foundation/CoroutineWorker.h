#pragma once
// The hidden host of the routine runner: one object named "_CoroutineWorker", kept across scene
// loads, on which every routine of CoroutineController runs, so routines outlive the objects that
// started them. It lives until the engine shuts down; its destruction empties the runner's
// registry, so the next engine starts with a fresh host and no keyed routines.
#include "platform/event/Event.h"
#include "platform/scene/Component.h"

#include <string>
#include <vector>

namespace vantor {

class CoroutineWorker : public platform::Component {
public:
    /// Subscribes to the runner's started and finished events to keep ActiveCoroutines.
    CoroutineWorker();
    ~CoroutineWorker() override;

    /// The host, created on first use (and again after the previous one was destroyed).
    /// Requires a running engine.
    static CoroutineWorker* Instance();

    void OnDestroy() override;

    /// Keys of the keyed routines now running, in start order; for inspection only.
    std::vector<std::string> ActiveCoroutines;

private:
    void Release();

    platform::EventToken _startedToken;
    platform::EventToken _finishedToken;
    bool _released = false;

    static platform::Ref<CoroutineWorker> _instance;
};

} // namespace vantor
