#pragma once
// A read-only view of the running game for the page and its tests, as one JSON object: which
// screen shows, where its buttons and the fighters are in the canvas (pixels, rows from the
// top), the colours they are drawn in, whether a hit has landed, the player's level and coins,
// the pause state, how often the stored data reached IndexedDB and the CPU time of frames.
// Reading it changes nothing.
#include <string>

namespace stompix::web {

/// CPU time of frames, in milliseconds: the whole frame, and the part spent drawing (handing the
/// frame to WebGL; with a software WebGL such as headless chromium's this includes waiting for it).
struct FrameTimes {
    double lastMs = 0;
    double lastDrawMs = 0;
    /// Over the frames of fights (the face-off and the menus cost less).
    double fightMeanMs = 0;
    double fightDrawMeanMs = 0;
    double fightMaxMs = 0;
    int fightFrames = 0;
    void Add(double ms, double drawMs, bool fighting);
};

/// The state at this moment. `canvasWidth` x `canvasHeight` is the drawing size in pixels.
std::string PageStateJson(int canvasWidth, int canvasHeight, bool paused, int persisted,
                          const FrameTimes& times);

/// True while a fight runs (the in-game panel shows the joystick, no face-off or game over).
bool Fighting();

} // namespace stompix::web
