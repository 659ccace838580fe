#pragma once
// One step of a confetti sequence: the effects played together and the pause before them.
#include "platform/scene/Object.h"

#include <vector>

namespace platform {
class ParticleSystem;
}

namespace stompix {

struct ConfettiBatch {
    /// The effects of this batch, each played with its children.
    std::vector<platform::Ref<platform::ParticleSystem>> Confettis;
    /// Seconds of game time before the batch plays; 0.01 or less plays it at once.
    float Delay = 0;
};

} // namespace stompix
