/*
 * Words the progress of a run as a count of games and an estimate of the time left, and prints it
 * as a terminal line rewritten in place or as plain lines for a log. Finish moves off the
 * rewritten line, so it belongs after the last Update.
 */
#include "balance/ProgressBar.h"

#include <algorithm>
#include <cmath>

namespace stompix::balance {

namespace {

// Rounds to whole seconds before choosing the unit, so 59.6 gives "1m00s" and not "60s".
std::string Duration(double seconds) {
    const long total = std::lround(std::max(0.0, seconds));
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%ldh%02ldm", total / 3600, (total / 60) % 60);
    } else if (total >= 60) {
        std::snprintf(text, sizeof text, "%ldm%02lds", total / 60, total % 60);
    } else {
        std::snprintf(text, sizeof text, "%lds", total);
    }
    return text;
}

} // namespace

std::string ProgressBar::Text(const RunProgress& p, bool bar) {
    std::string out;
    if (bar) {
        constexpr int width = 30;
        const int filled = static_cast<int>(std::clamp(p.fraction, 0.0, 1.0) * width);
        out = "[" + std::string(static_cast<size_t>(filled), '#') +
              std::string(static_cast<size_t>(width - filled), '-') + "] ";
    }
    out += std::to_string(p.gamesDone) + "/" + std::to_string(p.gamesTotal) + " games, ";
    if (p.gamesDone >= p.gamesTotal) {
        out += "done in " + Duration(p.elapsedSeconds);
    } else if (p.fraction < 0.02 || p.elapsedSeconds < 1) {
        out += "estimating the time left";
    } else {
        // Assumes the rest goes at the average pace so far: 30 s at a fraction of 0.25 gives 30 *
        // 0.75 / 0.25 = 90, "1m30s left".
        out += Duration(p.elapsedSeconds * (1 - p.fraction) / p.fraction) + " left";
    }
    return out;
}

void ProgressBar::Update(const RunProgress& p) {
    if (_terminal) {
        if (p.gamesDone == _lastDone && p.elapsedSeconds - _lastDrawn < 0.1) {
            return;
        }
        // The erase code clears what remains of a longer earlier text.
        std::fprintf(_out, "\r%s\033[K", Text(p, true).c_str());
        _drawn = true;
    } else if (p.gamesDone != _lastDone) {
        std::fprintf(_out, "%s\n", Text(p, false).c_str());
    }
    std::fflush(_out);
    _lastDone = p.gamesDone;
    _lastDrawn = p.elapsedSeconds;
}

void ProgressBar::Finish() {
    if (_terminal && _drawn) {
        std::fprintf(_out, "\n");
        std::fflush(_out);
    }
}

} // namespace stompix::balance
