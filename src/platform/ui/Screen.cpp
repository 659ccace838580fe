/*
 * Holds one process-wide screen size and density. SetSize clamps, compares and stores before it
 * raises the event, so handlers that read Width or Height get the new values; a density change
 * raises nothing.
 */
#include "platform/ui/Screen.h"

#include <algorithm>

namespace platform {
namespace {
constexpr int kDefaultWidth = 1125;
constexpr int kDefaultHeight = 2436;
constexpr float kDefaultDpi = 458.0f;

struct ScreenState {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    float dpi = kDefaultDpi;
};
// Built on the first call, so static initialisers elsewhere can use it in any order.
ScreenState& State() {
    static ScreenState state;
    return state;
}
} // namespace

int Screen::Width() {
    return State().width;
}
int Screen::Height() {
    return State().height;
}
float Screen::Dpi() {
    return State().dpi;
}
void Screen::SetSize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    ScreenState& s = State();
    // Compared after clamping, so asking for 0 x 0 on a 1 x 1 screen raises nothing.
    if (s.width == width && s.height == height) {
        return;
    }
    s.width = width;
    s.height = height;
    SizeChanged().Invoke(width, height);
}
void Screen::SetDpi(float dpi) {
    State().dpi = std::max(dpi, 0.0f);
}
void Screen::Reset() {
    SetSize(kDefaultWidth, kDefaultHeight);
    SetDpi(kDefaultDpi);
}
Event<int, int>& Screen::SizeChanged() {
    static Event<int, int> event;
    return event;
}

} // namespace platform
