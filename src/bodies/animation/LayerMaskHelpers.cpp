/*
 * Tests whether a layer's bit is set in a mask; the public overloads all go through Bit.
 */
#include "bodies/animation/LayerMaskHelpers.h"

#include "platform/scene/GameObject.h"

namespace stompix {

namespace {
// Wraps the index into 0 to 31, as shifting by a negative count is undefined: 35 gives 3, and -1
// gives (-1 + 32) % 32 = 31.
bool Bit(platform::LayerMask mask, int layerIndex) {
    const int bit = ((layerIndex % 32) + 32) % 32;
    return (mask.value >> bit) & 1u;
}
} // namespace

bool LayerMaskHelpers::EqualTo(platform::LayerMask mask, int layerIndex) {
    return Bit(mask, layerIndex);
}

bool LayerMaskHelpers::Contains(platform::LayerMask mask, int layerIndex) {
    return Bit(mask, layerIndex);
}

bool LayerMaskHelpers::Contains(platform::LayerMask mask, const platform::GameObject* object) {
    return object && Bit(mask, object->Layer());
}

} // namespace stompix
