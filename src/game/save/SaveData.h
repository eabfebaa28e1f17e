#pragma once
// The player's whole progress: one record, held by SaveMgr and written to the save file after
// every change. A new record is the first start's state: sound and vibration on, everything else
// zero or empty.

#include "game/save/PlayerMissionData.h"
#include "game/save/SaveField.h"
#include "platform/serial.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

class SaveData {
public:
    int LaunchCount = 0;           // application starts so far; 0 until the first start finished
    int Level = 0;                 // index of the level to play next, from 0 over the whole game
    int Loops = 0;                 // times the player has passed the last entry of the level table
    int Currency = 0;              // currency balance
    float UnlockProgress = 0.0f;   // fill of the unlock bar, 0 to 1
    int CurrentSkin = 0;           // id of the selected bee skin
    int CurrentHive = 0;           // id of the selected hive
    std::vector<int> SkinUnlocks;  // ids of the unlocked skins
    std::vector<int> HiveUnlocks;  // ids of the unlocked hives
    int SpeedUpgrade = 0;          // level of the speed upgrade
    int StingUpgrade = 0;          // level of the sting upgrade
    int BaseUpgrade = 0;           // level of the hive upgrade
    int KeysCollected = 0;         // keys held towards the key chest, 0 to 3
    std::vector<::PlayerMissionData> PlayerMissionData;  // progress of the current missions
    bool Vibrate = true;                                 // haptic feedback on
    bool Sound = true;                                   // sound on

    bool operator==(const SaveData&) const = default;

    // The class and its members as the save file stores them, in the file's order (see
    // game/save/SaveField.h). The file's layout, its encoding and decoding and the state dump
    // all follow this one table.
    static constexpr std::string_view ClassName = "SaveData";
    static constexpr auto SaveFields() {
        return std::tuple{SaveField{"LaunchCount", &SaveData::LaunchCount},
                          SaveField{"Level", &SaveData::Level},
                          SaveField{"Loops", &SaveData::Loops},
                          SaveField{"Currency", &SaveData::Currency},
                          SaveField{"UnlockProgress", &SaveData::UnlockProgress},
                          SaveField{"CurrentSkin", &SaveData::CurrentSkin},
                          SaveField{"CurrentHive", &SaveData::CurrentHive},
                          SaveField{"SkinUnlocks", &SaveData::SkinUnlocks},
                          SaveField{"HiveUnlocks", &SaveData::HiveUnlocks},
                          SaveField{"SpeedUpgrade", &SaveData::SpeedUpgrade},
                          SaveField{"StingUpgrade", &SaveData::StingUpgrade},
                          SaveField{"BaseUpgrade", &SaveData::BaseUpgrade},
                          SaveField{"KeysCollected", &SaveData::KeysCollected},
                          SaveField{"PlayerMissionData", &SaveData::PlayerMissionData},
                          SaveField{"Vibrate", &SaveData::Vibrate},
                          SaveField{"Sound", &SaveData::Sound}};
    }

    // The ranges the game keeps the record's numbers in. Counters and ids are never negative (the
    // currency may be: buyers check the balance, the balance itself is not checked);
    // speed and sting upgrades stop at a level whose price is still a 32-bit number; the hive track
    // has at most ten pieces; at most three keys are held.
    static constexpr int MaxLevel = 1'000'000'000;  // far past any player; shown as Level + 1
    static constexpr int MaxTrackUpgrade = 100;
    static constexpr int MaxHiveUpgrade = 10;
    static constexpr int MaxKeys = 3;

    // Brings every value the game could never have written back into its range (a negative count,
    // an upgrade beyond its track, an unlock bar that is not a number from 0 to 1, negative ids in
    // the lists). Returns one text per value changed, for the log; empty for a sound record.
    std::vector<std::string> ClampToGameRange();

    // The save file's bytes for this record. Fails only for an UnlockProgress that is not a
    // finite number or lists too long for the file.
    Nrbf::Result<std::vector<std::uint8_t>> Serialize() const;
    // The record held by a save file's bytes, or the reason they hold none.
    static Nrbf::Result<SaveData> Deserialize(std::span<const std::uint8_t> bytes);
};
