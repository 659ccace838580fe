#pragma once
// A colour gradient as content authors it: colour keys at times 0 to 1, in time order.
#include "platform/scene/Color.h"

#include <vector>

namespace stompix {

struct GradientColorKey {
    platform::Color color{1, 1, 1, 1};
    float time = 0;
};

struct Gradient {
    std::vector<GradientColorKey> colorKeys;
};

} // namespace stompix
