/*
 * Filters messages by level and forwards the rest to the engine log. Each public method compares
 * its own level with the logger's threshold, then ShowLog checks the process-wide switch, builds
 * the line and picks the engine severity.
 */
#include "foundation/VanLog.h"

#include "platform/log/Log.h"

namespace vantor {

VanLog::VanLog(std::string componentName, DebugLevels debugLevel)
    : DebugLevel(debugLevel), _componentName(std::move(componentName)) {}

std::string VanLog::ComponentName() const {
    if (_componentName.empty()) {
        return {};
    }
    return "[" + _componentName + "] ";
}

void VanLog::Debug(std::string_view log, std::string_view prefix) const {
    if (Passes(DebugLevels::Debug)) {
        ShowLog(log, DebugLevels::Debug, prefix);
    }
}

void VanLog::Info(std::string_view log, std::string_view prefix) const {
    if (Passes(DebugLevels::Info)) {
        ShowLog(log, DebugLevels::Info, prefix);
    }
}

void VanLog::Warning(std::string_view log, std::string_view prefix) const {
    if (Passes(DebugLevels::Warning)) {
        ShowLog(log, DebugLevels::Warning, prefix);
    }
}

void VanLog::Error(std::string_view log, std::string_view prefix) const {
    if (Passes(DebugLevels::Error)) {
        ShowLog(log, DebugLevels::Error, prefix);
    }
}

void VanLog::ShowLog(std::string_view log, DebugLevels debugLevel, std::string_view prefix) const {
    // With the switch off the line is never read, so it is not built either.
    if (!IsDebugModeOn) {
        return;
    }
    // Component "Pool", prefix "Spawn" and message "done" give "[Pool] [Spawn]: done". Without the
    // prefix the line is "[Pool] : done", and with neither name nor prefix it is ": done".
    std::string line = ComponentName();
    if (!prefix.empty()) {
        line += '[';
        line += prefix;
        line += ']';
    }
    line += ": ";
    line += log;

    using platform::Log;
    switch (debugLevel) {
    case DebugLevels::Debug:
        // Shares the engine's warning severity with real warnings, so the tag is what tells the
        // two apart.
        Log::Warning("[DEBUG] " + line);
        break;
    case DebugLevels::Info:
        Log::Info(line);
        break;
    case DebugLevels::Warning:
        Log::Warning(line);
        break;
    case DebugLevels::Exception:
        Log::Exception(line);
        break;
    case DebugLevels::Error:
    case DebugLevels::Special:
        Log::Error(line);
        break;
    // A value outside the listed levels writes nothing.
    default:
        break;
    }
}

} // namespace vantor
