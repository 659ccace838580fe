/*
 * Polls the engine's frame times on each update and logs the last second's summary when TakeSecond
 * returns true, provided debug mode is on.
 */
#include "foundation/FrameTimeLog.h"

#include "platform/scene/Engine.h"

namespace vantor {

void FrameTimeLog::Update() {
    platform::Engine* engine = platform::Engine::Current();
    if (!engine || !VanLog::IsDebugModeOn) {
        return;
    }
    platform::FrameTimes& times = engine->FrameTiming();
    if (times.TakeSecond()) {
        Log.Debug(platform::FrameTimes::Text(times.LastSecond()));
    }
}

} // namespace vantor
