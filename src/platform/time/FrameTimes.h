#pragma once
// How long the last frames took, in real (wall-clock) seconds: the last frame's time and the
// mean and worst of the frames that ended within the last second. The engine adds one entry per
// frame; the debug panel shows the figures and the debug log writes them once a second.
#include <deque>
#include <string>

namespace platform {

class FrameTimes {
public:
    /// The window the mean and the worst are taken over, in seconds.
    static constexpr double WindowSeconds = 1.0;

    struct Summary {
        double last = 0;
        double mean = 0;
        double worst = 0;
        int frames = 0;
    };

    /// A frame that took `seconds` and ended at `endSeconds` of a steady clock.
    void Add(double endSeconds, double seconds);
    /// The frames that ended within the window before the newest one (zeros before any).
    Summary LastSecond() const;
    /// True, once, when at least a window's time has passed on the frames' clock since the
    /// last time it said so (or since the first frame): when a once-a-second line is due.
    bool TakeSecond();
    void Clear();

    /// "frame time: last 16.7 ms, mean 16.6 ms, worst 18.1 ms (60 frames in 1 s)".
    static std::string Text(const Summary& summary);

private:
    struct Entry {
        double end;
        double seconds;
    };
    std::deque<Entry> _frames;
    double _lastSecond = 0;
    bool _started = false;
};

} // namespace platform
