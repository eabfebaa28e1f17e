#pragma once
// Save records for the tests of the save file and the state dump.

#include "game/save/SaveData.h"

// A record in which every field holds something other than its default, and no two fields of one
// kind hold the same value, so a field written to or read from the wrong place shows.
inline SaveData EveryFieldSet() {
    SaveData data;
    data.LaunchCount = 3;
    data.Level = 41;
    data.Loops = 5;
    data.Currency = 1234;
    data.UnlockProgress = 0.375f;
    data.CurrentSkin = 6;
    data.CurrentHive = 2;
    data.SkinUnlocks = {0, 6, 9};
    data.HiveUnlocks = {0, 2};
    data.SpeedUpgrade = 4;
    data.StingUpgrade = 7;
    data.BaseUpgrade = 8;
    data.KeysCollected = 1;
    data.PlayerMissionData = {{11, 4, false}, {12, 30, true}};
    data.Vibrate = false;
    data.Sound = false;
    return data;
}
