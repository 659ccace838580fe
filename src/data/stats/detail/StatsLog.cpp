/*
 * Formats the stat store's log lines and passes warnings to the platform log while the master
 * switch is on.
 */
#include "data/stats/detail/StatsLog.h"

#include "platform/log/Log.h"

namespace stompix::detail {

namespace {
bool& Enabled() {
    static bool enabled = false;
    return enabled;
}
} // namespace

std::string StatsLog::Format(const std::string& line, std::string_view prefix) {
    std::string text = "[PlayerStats] ";
    if (!prefix.empty()) {
        text += "[";
        text += prefix;
        text += "]";
    }
    // The colon is added with or without a prefix: prefix "A" gives "[PlayerStats] [A]: line", an
    // empty one "[PlayerStats] : line".
    return text + ": " + line;
}

void StatsLog::Debug(const std::string&, std::string_view) {
    // Below the Info threshold of this log: never written.
}

void StatsLog::Warning(const std::string& line, std::string_view prefix) {
    const std::string text = Format(line, prefix);
    if (Enabled()) {
        platform::Log::Warning(text);
    }
}

void StatsLog::SetEnabled(bool enabled) {
    Enabled() = enabled;
}

} // namespace stompix::detail
