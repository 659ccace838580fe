#pragma once
// The progress of a balance run on the terminal: games done of the total and the time left.
#include "balance/GameRunner.h"

#include <cstdio>
#include <string>

namespace stompix::balance {

/// On a terminal, one line redrawn in place (at most ten times a second); elsewhere (a log, a
/// pipe) a line each time a game ends.
class ProgressBar {
public:
    ProgressBar(std::FILE* out, bool terminal) : _out(out), _terminal(terminal) {}

    void Update(const RunProgress& progress);
    /// Ends the line on a terminal.
    void Finish();

    /// "[#####-----] 3/8 games, 1m05s left" (bar only for a terminal).
    static std::string Text(const RunProgress& progress, bool bar);

private:
    std::FILE* _out;
    bool _terminal;
    int _lastDone = -1;
    double _lastDrawn = -1;
    bool _drawn = false;
};

} // namespace stompix::balance
