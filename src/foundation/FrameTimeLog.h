#pragma once
// Writes the engine's frame times once a second of real time as a debug line (shown with the
// loggers' master switch on, --log-debug):
//     [DEBUG] [FrameTime] : frame time: last 16.7 ms, mean 16.6 ms, worst 18.1 ms (60 frames in 1 s)
#include "foundation/VanLog.h"
#include "platform/scene/Component.h"

namespace vantor {

class FrameTimeLog : public platform::Component {
public:
    VanLog Log{"FrameTime", DebugLevels::Debug};

    void Update() override;
};

} // namespace vantor
