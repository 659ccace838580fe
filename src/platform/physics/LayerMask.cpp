/*
 * Keeps one process-wide table of 32 layer names and converts between names, layer numbers and bit
 * masks by scanning or indexing that table.
 */
#include "platform/physics/LayerMask.h"

#include <array>

namespace platform {

namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    const auto& names = Names();
    for (size_t i = 0; i < names.size(); ++i) {
        // The empty check keeps an empty search name from matching the first unnamed slot, which
        // is layer 3 with the default names.
        if (!names[i].empty() && names[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) {
        return {};
    }
    return Names()[static_cast<size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer <= 31) {
        Names()[static_cast<size_t>(layer)] = std::move(name);
    }
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer >= 0) {
            // "Water" and "UI" set bits 4 and 5, so the mask value becomes 16 + 32 = 48.
            mask.value |= 1u << layer;
        }
    }
    return mask;
}

} // namespace platform
