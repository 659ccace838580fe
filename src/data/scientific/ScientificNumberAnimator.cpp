/*
 * Moves a displayed number to a target by adding, frame by frame, a share of a difference fixed
 * when the update starts. UpdateValue subscribes the completion callback, stops the running
 * coroutine and starts a new one on the host; that coroutine replaces Value and calls Show after
 * each step. At the end it sets the exact prefix and power, then raises UpdateComplete.
 */
#include "data/scientific/ScientificNumberAnimator.h"

#include "data/scientific/Extensions.h"
#include "platform/scene/Component.h"
#include "platform/time/Time.h"
#include "platform/ui/Label.h"

#include <memory>

namespace stompix {

const ScientificFloatFormatter ScientificNumberAnimator::DefaultFormatter = [](const ScientificFloat& value) {
    return Extensions::Beautify(value, 2);
};

ScientificNumberAnimator::ScientificNumberAnimator(platform::Label& label, ScientificFloat value,
                                                   ScientificFloatFormatter formatter)
    : ScientificNumberAnimator(
          label,
          [ref = platform::Ref<platform::Label>(&label)](const std::string& text) {
              // The label is held through a Ref, so text arriving after its destruction is
              // dropped.
              if (platform::Label* l = ref.Get()) {
                  l->SetText(text);
              }
          },
          std::move(value), std::move(formatter)) {}

ScientificNumberAnimator::ScientificNumberAnimator(platform::Component& host,
                                                   std::function<void(const std::string&)> setText,
                                                   ScientificFloat value, ScientificFloatFormatter formatter)
    : Behaviour(&host), SetText(std::move(setText)), Value(std::move(value)) {
    SetFormat(std::move(formatter));
}

ScientificNumberAnimator::~ScientificNumberAnimator() {
    // The routine refers to this object: it must not outlive it.
    StopRoutine();
}

void ScientificNumberAnimator::SetFormat(ScientificFloatFormatter formatter) {
    Formatter = formatter ? std::move(formatter) : DefaultFormatter;
    Show();
}

void ScientificNumberAnimator::Show() {
    if (SetText) {
        SetText(Formatter(Value));
    }
}

void ScientificNumberAnimator::StopRoutine() {
    if (platform::Component* host = Behaviour.Get(); host != nullptr && _updateRoutine) {
        host->StopCoroutine(_updateRoutine);
    }
    _updateRoutine = {};
}

void ScientificNumberAnimator::UpdateValue(const ScientificFloat& to, float timer,
                                           std::function<void()> onComplete) {
    const ScientificFloat difference = to - Value;
    // Subscribe returns the token only after the lambda is built, so both share a slot that is
    // filled afterwards. The lambda unsubscribes before calling back, which limits it to one run.
    auto token = std::make_shared<platform::EventToken>();
    *token = UpdateComplete.Subscribe([this, token, onComplete = std::move(onComplete)] {
        UpdateComplete.Unsubscribe(*token);
        if (onComplete) {
            onComplete();
        }
    });
    StopRoutine();
    if (platform::Component* host = Behaviour.Get()) {
        _updateRoutine = host->StartCoroutine(UpdateRoutine(this, Behaviour, to, difference, timer));
    }
}

platform::Routine ScientificNumberAnimator::UpdateRoutine(ScientificNumberAnimator* self,
                                                          platform::Ref<platform::Component> host,
                                                          ScientificFloat to, ScientificFloat difference,
                                                          float timer) {
    const float total = timer;
    while (timer > 0) {
        co_await platform::NextFrame{};
        // The host can be destroyed while the routine is suspended; the routine then ends without
        // raising UpdateComplete.
        if (!host) {
            co_return;
        }
        const float dt = platform::Time::DeltaTime();
        timer -= dt;
        // From 100 to 200 over 2 seconds, a frame of 0.5 seconds adds 100 x 0.5 / 2 = 25.
        self->Value = self->Value + difference * ScientificFloat(dt) / ScientificFloat(total);
        self->Show();
    }
    // The last frame can run past the end time and overshoot, so the target is written exactly.
    self->Value.SetPrefix(to.Prefix());
    self->Value.SetPower(to.Power());
    self->Show();
    // Cleared before the event, so a handler that calls UpdateValue does not stop the routine
    // still raising it.
    self->_updateRoutine = {};
    self->UpdateComplete.Invoke();
}

void ScientificNumberAnimator::Dispose() {
    UpdateComplete.Invoke();
}

} // namespace stompix
