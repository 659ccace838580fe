#pragma once
// Tests of a physics layer against a layer mask.
#include "platform/physics/LayerMask.h"

#include <cstdint>

namespace platform {
class GameObject;
}

namespace stompix {

class LayerMaskHelpers {
public:
    /// True when bit (layerIndex modulo 32) of the mask is set.
    static bool EqualTo(platform::LayerMask mask, int layerIndex);
    /// The same test.
    static bool Contains(platform::LayerMask mask, int layerIndex);
    /// Tests the object's layer; false for no object.
    static bool Contains(platform::LayerMask mask, const platform::GameObject* object);
};

} // namespace stompix
