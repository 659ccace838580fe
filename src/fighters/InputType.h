#pragma once
// The coordinate convention of the input hub's drag events; stored as a 32-bit integer.
#include <cstdint>

namespace stompix {

enum class InputType : int32_t {
    /// Drag vector relative to where the finger went down.
    LocalJoystick = 0,
    /// Finger position relative to the screen centre.
    ScreenSpace = 1,
    /// Finger position divided by the screen size.
    ScaledScreenSpace = 2,
};

} // namespace stompix
