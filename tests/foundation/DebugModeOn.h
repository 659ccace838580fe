#pragma once
// Turns the loggers' master switch on for the lifetime of the guard and restores it after.
#include "foundation/VanLog.h"

namespace testsupport {

class DebugModeOn {
public:
    DebugModeOn() : _previous(vantor::VanLog::IsDebugModeOn) { vantor::VanLog::IsDebugModeOn = true; }
    ~DebugModeOn() { vantor::VanLog::IsDebugModeOn = _previous; }
    DebugModeOn(const DebugModeOn&) = delete;
    DebugModeOn& operator=(const DebugModeOn&) = delete;

private:
    bool _previous;
};

} // namespace testsupport
