#pragma once
// The world scenes. The name of each value is also the name of the scene loaded for it.

#include <string_view>

#include "platform/fields.h"

enum class Maps : int {
    Forest = 0,
    Snow = 1,
    Suburb = 2,
    Beach = 3,
    Village = 4,
    Interior = 5,
    Volcano = 6,
    City = 7,
    Subway = 8,
    Boat = 9,
    Space = 10,
    Desert = 11,
    Ruins = 12,
    Yard = 13,
};

// The names scene files and data files use for the values (also the scene names).
inline EnumNameList EnumNames(Maps) {
    return {{"Forest", 0},   {"Snow", 1},    {"Suburb", 2}, {"Beach", 3},  {"Village", 4},
            {"Interior", 5}, {"Volcano", 6}, {"City", 7},   {"Subway", 8}, {"Boat", 9},
            {"Space", 10},   {"Desert", 11}, {"Ruins", 12}, {"Yard", 13}};
}

// The scene name of a world, exactly as the enumeration spells it; empty for a value outside it.
inline std::string_view ToString(Maps map) {
    for (const auto& [name, value] : EnumNames(map)) {
        if (value == static_cast<int>(map))
            return name;
    }
    return {};
}
