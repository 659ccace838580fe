#include "platform/log/Assert.h"

#include "platform/log/Log.h"

#include <cstdlib>
#include <string>

namespace platform::detail {

void AssertFailed(const char* file, int line, const char* condition, std::string_view message) {
    std::string text = "assertion failed at ";
    text += file;
    text += ':';
    text += std::to_string(line);
    text += ": ";
    text += message;
    text += " (";
    text += condition;
    text += ')';
    // The process ends here: the line must reach a person even where tests or the app turned the
    // console sink off.
    Log::SetStderr(true);
    Log::SetStderrThreshold(LogSeverity::Error);
    Log::Error(text);
    std::abort();
}

} // namespace platform::detail
