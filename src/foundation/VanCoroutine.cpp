#include "foundation/VanCoroutine.h"

#include "foundation/CoroutineWorker.h"
#include "platform/log/Log.h"

#include <exception>
#include <vector>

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
    // The wrapper steps routines the keyed one awaits itself, innermost last, so that a stop
    // takes effect at every depth: handed to the host, a nested routine would run on to its end.
    std::vector<platform::Routine*> stack{&self->_iEnumerator};
    while (self->_running) {
        platform::Routine* top = stack.back();
        if (!top->MoveNext()) {
            stack.pop_back(); // the awaiting routine resumes at once
            if (stack.empty()) {
                self->_running = false;
            }
            continue;
        }
        const platform::WaitInstruction& wait = top->Current();
        if (wait.kind == platform::WaitKind::Nested) {
            if (wait.nested && wait.nested->Valid() && !wait.nested->Done()) {
                stack.push_back(wait.nested);
            }
            continue; // runs at once, as a nested routine does
        }
        co_await wait;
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
