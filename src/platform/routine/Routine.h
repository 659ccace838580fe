#pragma once
// Resumable routines on C++20 coroutines. A routine is a function returning `Routine` that
// `co_await`s what it waits for:
//
//     Routine Blink(Ref<Light> light) {
//         while (light) {
//             light->Toggle();
//             co_await WaitForSeconds{0.5f};   // scaled game time
//         }
//     }
//
// A routine object does nothing until it is started on a host (Component::StartCoroutine) or
// stepped by hand with MoveNext(). Awaitables: NextFrame, WaitForSeconds (scaled),
// WaitForSecondsRealtime, WaitUntil / WaitWhile (a condition polled once per frame),
// WaitForFixedUpdate, WaitForEndOfFrame, and another Routine (runs nested, the caller resumes
// when it ends). A wait never ends in the frame it was set, except WaitForEndOfFrame.
//
// Arguments are copied into the routine's frame; pass handles (Ref<T>), never references or
// pointers to objects that may be destroyed while the routine waits, and check them after every
// co_await. Lambdas that are coroutines must not capture: the lambda object dies first.
#include "platform/compat/Coroutine.h"
#include "platform/compat/SourceLocation.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

namespace platform {

class Routine;
struct RoutineEntry;

/// What a suspended routine waits for.
enum class WaitKind : uint8_t { NextFrame, Seconds, Realtime, Until, While, FixedStep, EndOfFrame, Nested };

struct WaitInstruction {
    WaitKind kind = WaitKind::NextFrame;
    float seconds = 0;
    const std::function<bool()>* condition = nullptr; // lives in the waiting routine's frame
    Routine* nested = nullptr;                        // lives in the waiting routine's frame
};

struct NextFrame {};
/// Seconds of scaled game time; a time scale below 1 stretches the wait.
struct WaitForSeconds {
    float seconds;
};
/// Seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds;
};
/// Resumes in the first frame (after this one) in which `condition` returns true.
struct WaitUntil {
    std::function<bool()> condition;
};
/// Resumes in the first frame (after this one) in which `condition` returns false.
struct WaitWhile {
    std::function<bool()> condition;
};
/// Resumes after the next physics step.
struct WaitForFixedUpdate {};
/// Resumes at the end of the current frame, after rendering.
struct WaitForEndOfFrame {};

class Routine {
public:
    struct promise_type {
        // The defaulted argument is evaluated inside the coroutine, so it names the routine.
        explicit promise_type(compat::source_location site = compat::source_location::current())
            : function(site.function_name()), file(site.file_name()) {}

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct Awaiter {
            promise_type* promise;
            WaitInstruction instruction;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) noexcept { promise->current = instruction; }
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(NextFrame) { return {this, {}}; }
        Awaiter await_transform(WaitForSeconds w) { return {this, {WaitKind::Seconds, w.seconds}}; }
        Awaiter await_transform(WaitForSecondsRealtime w) { return {this, {WaitKind::Realtime, w.seconds}}; }
        Awaiter await_transform(const WaitUntil& w) { return {this, {WaitKind::Until, 0, &w.condition}}; }
        Awaiter await_transform(const WaitWhile& w) { return {this, {WaitKind::While, 0, &w.condition}}; }
        Awaiter await_transform(WaitForFixedUpdate) { return {this, {WaitKind::FixedStep}}; }
        Awaiter await_transform(WaitForEndOfFrame) { return {this, {WaitKind::EndOfFrame}}; }
        /// Forwards another routine's wait (used by wrappers that step an inner routine).
        Awaiter await_transform(const WaitInstruction& w) { return {this, w}; }
        Awaiter await_transform(Routine& nested) { return {this, {WaitKind::Nested, 0, nullptr, &nested}}; }
        Awaiter await_transform(Routine&& nested) { return {this, {WaitKind::Nested, 0, nullptr, &nested}}; }

        WaitInstruction current;
        const char* function;
        const char* file; // where the routine is defined
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// True for a routine object made by a routine function (not default-constructed or moved from).
    bool Valid() const { return static_cast<bool>(_handle); }
    explicit operator bool() const { return Valid(); }
    bool Done() const { return !_handle || _handle.done(); }

    /// Runs the routine to its next wait. False when it has ended (or is empty).
    bool MoveNext();
    /// What the routine waits for since the last MoveNext that returned true.
    const WaitInstruction& Current() const { return _handle.promise().current; }

    /// The routine function's signature as the compiler spells it, e.g.
    /// "platform::Routine game::Spawner::Wave(int)" (only "Wave" where the standard library has no
    /// std::source_location); empty for an empty routine.
    std::string_view Function() const { return _handle ? _handle.promise().function : ""; }
    /// The simple name of the class that defines the routine ("Spawner"); empty for a free
    /// function or an empty routine.
    std::string_view DefiningClass() const;
    /// The routine's own name ("Wave"); empty for an empty routine.
    std::string_view Name() const;
    /// Its parameter list as the compiler spells it, without the parentheses ("int, float");
    /// empty when it takes none (or the compiler does not say).
    std::string_view Parameters() const;

    /// Destroys the coroutine frame; the routine becomes empty.
    void Reset() {
        if (_handle) {
            _handle.destroy();
            _handle = {};
        }
    }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : _handle(h) {}
    std::coroutine_handle<promise_type> _handle;
};

/// Refers to one started routine; reads as not running once it ended or was stopped.
struct RoutineHandle {
    RoutineEntry* entry = nullptr;
    uint32_t generation = 0;
    explicit operator bool() const { return entry != nullptr; }
};

} // namespace platform
