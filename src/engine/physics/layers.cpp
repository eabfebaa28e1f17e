// The project's layer table: the one place layer names are given numbers.

#include <array>
#include <string>
#include <utility>

#include "platform/log.h"
#include "platform/physics.h"

namespace {
// Layer 0 is the default; the others are the ones the content and its queries name.
constexpr std::array<std::pair<int, std::string_view>, 5> kLayers{{
    {0, "Default"},
    {5, "UI"},
    {8, "Head"},
    {9, "Player"},
    {10, "Target"},
}};
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    for (const auto& [layer, layerName] : kLayers) {
        if (layerName == name)
            return layer;
    }
    return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
    for (const auto& [number, layerName] : kLayers) {
        if (number == layer)
            return layerName;
    }
    return {};
}

int LayerMask::GetMaskOf(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Warning("LayerMask: unknown layer name '" + std::string(name) + "'");
            continue;
        }
        mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}
