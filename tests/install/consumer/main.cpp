/*
 * Schedules a call after 0.5 s, advances the engine by 1 s and returns 0 only if it ran.
 */
#include "foundation/CoroutineController.h"
#include "platform/scene/Engine.h"

#include <cstdio>

int main() {
    platform::Engine engine;
    bool ran = false;
    vantor::CoroutineController::DoAfterGivenTime(0.5f, [&ran] { ran = true; });
    engine.Advance(1.0f);
    std::puts(ran ? "consumer: the delayed call ran" : "consumer: the delayed call did not run");
    return ran ? 0 : 1;
}
