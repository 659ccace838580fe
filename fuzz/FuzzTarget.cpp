/*
 * Silences the engine log and turns a failed check into an abort.
 */
#include "FuzzTarget.h"

#include "platform/log/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

void QuietLog() {
    // The initialiser runs once, however many inputs call this.
    static const bool done = [] {
        platform::Log::SetStderr(false);
        return true;
    }();
    (void)done;
}

void CheckFailed(const char* file, int line, const char* condition, std::string_view message) {
    // The precision bounds the read, since message may lack a terminating NUL.
    std::fprintf(stderr, "fuzz check failed at %s:%d: %.*s (%s)\n", file, line,
                 static_cast<int>(message.size()), message.data(), condition);
    std::abort();
}

} // namespace fuzz
