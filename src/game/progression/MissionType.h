#pragma once
// What a mission counts. Every source adds 1 per event.

#include "platform/fields.h"

enum class MissionType : int {
    PLAYEDGAMES = 0,     // each opening of the win screen, bonus levels included
    ENEMYKILLED = 1,     // each person eliminated, right or wrong
    VIPKILLED = 2,       // a VIP level won with every person eliminated
    HEADSHOT = 3,        // each headshot
    BONUSLEVEL = 4,      // each bonus level started
    EXPLODEBARRELS = 5,  // each explosive object set off
    INFINITEENERGY = 6,  // counted by nothing: a mission of this kind could never be completed
    COLLECTKEYS = 7,     // each key collected
    UPGRADE = 8,         // each upgrade granted, paid, free or hive
};

inline EnumNameList EnumNames(MissionType) {
    return {{"PLAYEDGAMES", 0},    {"ENEMYKILLED", 1}, {"VIPKILLED", 2},
            {"HEADSHOT", 3},       {"BONUSLEVEL", 4},  {"EXPLODEBARRELS", 5},
            {"INFINITEENERGY", 6}, {"COLLECTKEYS", 7}, {"UPGRADE", 8}};
}
