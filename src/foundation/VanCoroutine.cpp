#include "foundation/VanCoroutine.h"

#include "foundation/CoroutineWorker.h"
#include "platform/log/Log.h"

#include <exception>

namespace vantor {

VanCoroutine::VanCoroutine(std::string key, platform::Routine&& routine, FinishCallback callback)
    : Callback(std::move(callback)), Key(std::move(key)), _iEnumerator(std::move(routine)) {}

void VanCoroutine::Start() {
    if (_started) {
        return;
    }
    _started = true;
    _running = true;
    CoroutineWorker::Instance()->StartCoroutine(Run(shared_from_this()));
}

void VanCoroutine::Stop() {
    _running = false;
    _stopped = true;
}

platform::Routine VanCoroutine::Run(std::shared_ptr<VanCoroutine> self) {
    // The first step of a keyed routine runs on the frame after its start, so one started and
    // stopped in the same frame never runs a step.
    co_await platform::NextFrame{};
    while (self->_running) {
        if (self->_iEnumerator.MoveNext()) {
            co_await self->_iEnumerator.Current();
        } else {
            self->_running = false;
        }
    }
    if (self->Callback) {
        // A throwing callback must not keep the key registered for good.
        try {
            self->Callback(self->_stopped);
        } catch (const std::exception& e) {
            platform::Log::Exception("Finish callback of the coroutine '" + self->Key +
                                     "' failed: " + e.what());
        } catch (...) {
            platform::Log::Exception("Finish callback of the coroutine '" + self->Key + "' failed");
        }
    }
    // The flag is read again: the callback may have stopped the key to start a successor.
    self->Finished.Invoke(*self, self->_stopped);
}

} // namespace vantor
