#pragma once
// Colour helpers for screens and effects.
#include "bodies/animation/Gradient.h"
#include "platform/scene/Color.h"
#include "platform/tween/Sequence.h"

namespace platform {
class Label;
}

namespace stompix {

class ColorExtensions {
public:
    /// `color` with its alpha replaced.
    static platform::Color Alpha(platform::Color color, float alpha);
    /// A sequence targeting the label that runs its colour through the gradient's keys over
    /// `duration` seconds: a first key at time 0 is set at once; every other key is reached by a
    /// linear colour tween lasting its share of the duration (the time since the previous key),
    /// the last one taking whatever remains.
    static platform::Sequence DOGradientColor(platform::Label& label, const Gradient& gradient,
                                              float duration);
};

} // namespace stompix
