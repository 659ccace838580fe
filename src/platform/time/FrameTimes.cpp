/*
 * Keeps a sliding window of frame durations and summarises it on demand. Add appends a frame and
 * drops expired ones, LastSecond scans what is left, and TakeSecond paces a periodic report by the
 * frames' own end times.
 */
#include "platform/time/FrameTimes.h"

#include <algorithm>
#include <cstdio>

namespace platform {

void FrameTimes::Add(double endSeconds, double seconds) {
    if (!_started) {
        _started = true;
        _lastSecond = endSeconds;
    }
    _frames.push_back({endSeconds, std::max(seconds, 0.0)});
    // A frame ending exactly one window ago goes too: at 5.0, one that ended at 4.0 is dropped.
    while (!_frames.empty() && _frames.front().end <= endSeconds - WindowSeconds) {
        _frames.pop_front();
    }
}

FrameTimes::Summary FrameTimes::LastSecond() const {
    Summary s;
    if (_frames.empty()) {
        return s;
    }
    double total = 0;
    for (const Entry& e : _frames) {
        total += e.seconds;
        s.worst = std::max(s.worst, e.seconds);
    }
    s.frames = static_cast<int>(_frames.size());
    s.mean = total / s.frames;
    s.last = _frames.back().seconds;
    return s;
}

bool FrameTimes::TakeSecond() {
    if (_frames.empty() || _frames.back().end - _lastSecond < WindowSeconds) {
        return false;
    }
    // Restarts from the newest frame, not the due time: from 10.0, a frame ending at 11.3 makes
    // the next one due at 12.3.
    _lastSecond = _frames.back().end;
    return true;
}

void FrameTimes::Clear() {
    _frames.clear();
    _started = false;
    _lastSecond = 0;
}

std::string FrameTimes::Text(const Summary& s) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "frame time: last %.1f ms, mean %.1f ms, worst %.1f ms (%d frames in 1 s)", s.last * 1000,
                  s.mean * 1000, s.worst * 1000, s.frames);
    return text;
}

} // namespace platform
