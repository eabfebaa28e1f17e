#pragma once
// The two kinds of unlockable item. UnlockMgr::UnlockType names the same enumeration.

#include "platform/fields.h"

enum class UnlockType { Skin = 0, Hive = 1 };

inline EnumNameList EnumNames(UnlockType) {
    return {{"Skin", 0}, {"Hive", 1}};
}
