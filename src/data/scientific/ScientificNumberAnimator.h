#pragma once
// Shows a big number on a label and animates it towards a new value over a few seconds. A plain
// object: its per-frame routine runs on the label's component, and stops when the label is
// destroyed or the animator is.
#include "data/scientific/ScientificFloat.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Object.h"

#include <functional>
#include <string>

namespace platform {
class Component;
class Label;
} // namespace platform

namespace stompix {

/// Turns a value into the label's text.
using ScientificFloatFormatter = std::function<std::string(const ScientificFloat&)>;

class ScientificNumberAnimator {
public:
    /// Beautify(value, 2).
    static const ScientificFloatFormatter DefaultFormatter;

    /// Hosts on `label`, writes its text, shows `value` with `formatter` (DefaultFormatter when
    /// empty).
    ScientificNumberAnimator(platform::Label& label, ScientificFloat value,
                             ScientificFloatFormatter formatter = {});
    /// The same with any host component and text writer.
    ScientificNumberAnimator(platform::Component& host, std::function<void(const std::string&)> setText,
                             ScientificFloat value, ScientificFloatFormatter formatter = {});
    ~ScientificNumberAnimator();
    ScientificNumberAnimator(const ScientificNumberAnimator&) = delete;
    ScientificNumberAnimator& operator=(const ScientificNumberAnimator&) = delete;

    /// Raised when an update reached its target, and by Dispose.
    platform::Event<> UpdateComplete;

    /// Uses `formatter` (DefaultFormatter when empty) and shows the value with it.
    void SetFormat(ScientificFloatFormatter formatter);
    /// The value shown (the object itself; an update replaces it step by step and finally sets
    /// its prefix and power to the target's).
    ScientificFloat GetValue() const { return Value; }
    /// Animates towards `to` over `timer` seconds of scaled frame time: every frame the value
    /// moves by (to - start) x frame time / timer; at the end it takes the target's prefix and
    /// power, UpdateComplete is raised and `onComplete` runs once. A running update is stopped
    /// first (its onComplete still runs at the next completion).
    void UpdateValue(const ScientificFloat& to, float timer, std::function<void()> onComplete = {});
    /// Raises UpdateComplete.
    void Dispose();

    /// The component hosting the routine.
    platform::Ref<platform::Component> Behaviour;
    ScientificFloatFormatter Formatter;
    std::function<void(const std::string&)> SetText;
    ScientificFloat Value;

private:
    static platform::Routine UpdateRoutine(ScientificNumberAnimator* self,
                                           platform::Ref<platform::Component> host, ScientificFloat to,
                                           ScientificFloat difference, float timer);
    void Show();
    void StopRoutine();

    platform::RoutineHandle _updateRoutine;
};

} // namespace stompix
