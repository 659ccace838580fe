#pragma once
// The screen the UI is laid out on: its size in pixels and its density. The windowed app sets
// them from the window (and again on every resize); headless runs and tests set them by hand.
// Screen space has its origin at the bottom-left corner, x to the right and y up, in pixels.
#include "platform/event/Event.h"
#include "platform/scene/StaticState.h"

namespace platform {

class Screen {
public:
    /// Width in pixels (1125 until set: the portrait reference width).
    static int Width();
    /// Height in pixels (2436 until set: the portrait reference height).
    static int Height();
    /// Dots per inch; 0 when the platform does not know it (458 until set).
    static float Dpi();

    /// Sets the size; values below 1 are raised to 1. Raises SizeChanged when it changed.
    static void SetSize(int width, int height);
    /// Sets the density; negative values are stored as 0 ("unknown").
    static void SetDpi(float dpi);
    /// Back to the defaults above (with the rest of the process-wide state).
    static void Reset();

    /// Raised after the size changed, with the new width and height.
    static Event<int, int>& SizeChanged();

private:
    static inline const bool _staticReset = StaticState::Register("Screen", &Reset);
};

} // namespace platform
