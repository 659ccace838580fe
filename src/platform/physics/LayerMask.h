#pragma once
// Named physics layers and masks of layers. Layer names are a process-wide table that content
// fills at start-up; layers 0 to 31.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

struct LayerMask {
    uint32_t value = 0;

    /// True when the mask has bit (layer modulo 32).
    bool Contains(int layer) const { return (value >> (static_cast<unsigned>(layer) & 31u)) & 1u; }

    /// The layer of that name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    /// The name of a layer; empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    /// Names a layer (content set-up). Out-of-range layers are ignored.
    static void SetLayerName(int layer, std::string name);
    /// A mask of the named layers; unknown names are skipped.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

} // namespace platform
