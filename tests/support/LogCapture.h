/*
 * Registers a hook with platform::Log on construction, copies each line it receives into a vector,
 * and removes the hook by its id on destruction. Contains and Count look for text anywhere within
 * a line, so a test can name just a part of it.
 */
#pragma once
// Collects every engine log line written while it is alive.
#include "platform/log/Log.h"

#include <string>
#include <vector>

namespace testsupport {

struct LogLine {
    platform::LogSeverity severity;
    std::string text;
};

class LogCapture {
public:
    LogCapture() {
        _id = platform::Log::AddHook([this](platform::LogSeverity s, std::string_view t) {
            lines.push_back({s, std::string(t)});
        });
    }
    ~LogCapture() { platform::Log::RemoveHook(_id); }
    // The hook points to this object. A copy would receive no lines, and its destructor would
    // remove the original's hook.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(std::string_view text) const {
        for (const auto& l : lines) {
            if (l.text.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    int Count(std::string_view text) const {
        int n = 0;
        for (const auto& l : lines) {
            n += l.text.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    void Clear() { lines.clear(); }

    std::vector<LogLine> lines;

private:
    int _id = 0;
};

} // namespace testsupport
